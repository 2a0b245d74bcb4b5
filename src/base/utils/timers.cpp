/*
 * Routes delayed calls through one process-wide pointer, with the QTimer version used while it is
 * null. The release store pairs with the acquire load, so a reader sees what was written before
 * installing.
 */
#include "base/utils/timers.h"

#include <QTimer>

#include <atomic>

namespace {

const SystemTimers kSystemTimers;
std::atomic<const Timers *> gInstalledTimers { nullptr };

} // namespace

const Timers &Timers::current()
{
    const Timers *timers = gInstalledTimers.load(std::memory_order_acquire);
    return timers ? *timers : kSystemTimers;
}

void Timers::install(const Timers *timers)
{
    gInstalledTimers.store(timers, std::memory_order_release);
}

void SystemTimers::schedule(int ms, const QObject *context, std::function<void()> fn) const
{
    if (!context || !fn)
        return;
    QTimer::singleShot(ms, context, std::move(fn));
}
