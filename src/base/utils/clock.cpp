#include "base/utils/clock.h"

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <ctime>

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
#ifdef CLOCK_BOOTTIME
    // Boot time never goes back and, unlike CLOCK_MONOTONIC, keeps counting while the machine
    // sleeps, so an interval spanning a suspend (the app lock's time away) is measured in full.
    timespec now {};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

QByteArray SystemClock::bootId() const
{
    // It changes only with a start of the machine, which no process outlives.
    static const QByteArray id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.read(64).trimmed();
    }();
    return id;
}
