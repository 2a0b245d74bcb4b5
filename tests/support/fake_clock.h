#pragma once

#include "base/utils/clock.h"

#include <QDateTime>

// A clock that tests move by hand. While it lives it is the application's clock.
class FakeClock final : public Clock
{
public:
    // Starts at `wallMs` (milliseconds since the epoch) with the monotonic time at 1,000,000 ms.
    explicit FakeClock(qint64 wallMs = 1700000000000LL)
        : wall_(wallMs)
    {
        Clock::install(this);
    }
    ~FakeClock() override { Clock::install(nullptr); }
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    qint64 wallMs() const override { return wall_; }
    qint64 monotonicMs() const override { return monotonic_; }
    QByteArray bootId() const override { return bootId_; }

    // Moves both clocks forward, as real time passing does.
    void advance(qint64 ms)
    {
        wall_ += ms;
        monotonic_ += ms;
    }
    // Moves only the wall clock, as the user changing the system time does (may go back).
    void setWall(qint64 wallMs) { wall_ = wallMs; }
    void setWall(const QDateTime &time) { wall_ = time.toMSecsSinceEpoch(); }
    // Moves only the monotonic clock (either way), as a process started in a time namespace with
    // another boot-time offset reads it; the wall clock and the machine's run stay.
    void moveMonotonic(qint64 ms) { monotonic_ += ms; }
    // The machine off for `offMs` and started again `uptimeMs` ago: a new run with the monotonic
    // clock counting from its start, the wall clock on by both.
    void restartMachine(qint64 offMs, qint64 uptimeMs)
    {
        wall_ += offMs + uptimeMs;
        monotonic_ = uptimeMs;
        bootId_ = "fake-boot-" + QByteArray::number(++boots_);
    }

private:
    qint64 wall_;
    qint64 monotonic_ = 1000000;
    int boots_ = 1;
    QByteArray bootId_ = "fake-boot-1";
};
