/*
 * Draws from one shared optional generator while it is set, else from the system's; seed() fills
 * it, restarting the sequence, and useSystem() empties it.
 */
#include "base/utils/random_source.h"

#include <QRandomGenerator>

#include <optional>

namespace {

std::optional<QRandomGenerator> &seeded()
{
    static std::optional<QRandomGenerator> generator;
    return generator;
}

} // namespace

int RandomSource::bounded(int lowest, int highest)
{
    QRandomGenerator *generator = seeded() ? &*seeded() : QRandomGenerator::global();
    return generator->bounded(lowest, highest);
}

void RandomSource::seed(quint32 seed)
{
    seeded().emplace(seed);
}

void RandomSource::useSystem()
{
    seeded().reset();
}
