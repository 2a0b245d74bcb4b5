/*
 * Builds ids whose tail, 100000 to 199999, never reaches the time digits.
 */
#include "bean/generate_id.h"

#include "utils/clock.h"

#include <QRandomGenerator>

qint64 generateId()
{
    return Clock::nowMs() * 1000000 + 100000 + QRandomGenerator::global()->bounded(100000);
}
