#include "utils/clock.h"

#include <QElapsedTimer>

#include <atomic>

namespace {

const SystemClock kSystemClock;
std::atomic<const Clock *> gInstalled { nullptr };

} // namespace

const Clock &Clock::current()
{
    const Clock *clock = gInstalled.load(std::memory_order_acquire);
    return clock ? *clock : kSystemClock;
}

void Clock::install(const Clock *clock)
{
    gInstalled.store(clock, std::memory_order_release);
}

qint64 SystemClock::wallMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const
{
    // A timer started now reads CLOCK_MONOTONIC: its reference is the current monotonic time.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}
