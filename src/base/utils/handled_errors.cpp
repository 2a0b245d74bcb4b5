/*
 * Passes each report to the one process-wide sink, or to the debug output while that sink is
 * empty.
 */
#include "base/utils/handled_errors.h"

#include <QDebug>

namespace {

HandledErrors::Sink &sink()
{
    static HandledErrors::Sink value;
    return value;
}

} // namespace

void HandledErrors::report(const QString &text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    qDebug().noquote() << "handled error:" << text;
}

void HandledErrors::setSink(Sink newSink)
{
    sink() = std::move(newSink);
}
