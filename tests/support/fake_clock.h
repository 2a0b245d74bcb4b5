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

    // Moves both clocks forward, as real time passing does.
    void advance(qint64 ms)
    {
        wall_ += ms;
        monotonic_ += ms;
    }
    // Moves only the wall clock, as the user changing the system time does (may go back).
    void setWall(qint64 wallMs) { wall_ = wallMs; }
    void setWall(const QDateTime &time) { wall_ = time.toMSecsSinceEpoch(); }

private:
    qint64 wall_;
    qint64 monotonic_ = 1000000;
};
