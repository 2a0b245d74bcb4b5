/*
 * Checks the two test aids that other time tests lean on: FakeClock replaces the wall and
 * monotonic clocks for its scope, and ScopedTimeZone does the same for the local zone.
 */
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include "base/utils/clock.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(Clock, FakeClockDrivesNowAndRestoresTheSystemClock)
{
    {
        FakeClock clock(1700000000123LL);
        EXPECT_EQ(Clock::nowMs(), 1700000000123LL);
        // Whole seconds: the 123 ms are cut off.
        EXPECT_EQ(Clock::nowSeconds(), 1700000000LL);
        const qint64 mono = Clock::monotonicNowMs();
        clock.advance(61000);
        EXPECT_EQ(Clock::monotonicNowMs() - mono, 61000);
        // Moving the wall clock back leaves the monotonic clock alone.
        clock.setWall(1600000000000LL);
        EXPECT_EQ(Clock::nowMs(), 1600000000000LL);
        EXPECT_EQ(Clock::monotonicNowMs() - mono, 61000);
    }
    const qint64 system = QDateTime::currentMSecsSinceEpoch();
    // The block has ended, so real time is back; 5 s of slack allows for a slow run.
    EXPECT_LE(std::llabs(Clock::nowMs() - system), 5000);
    const qint64 a = Clock::monotonicNowMs();
    const qint64 b = Clock::monotonicNowMs();
    // Both reads may fall in the same millisecond, so equality is allowed.
    EXPECT_LE(a, b);
}

TEST(Clock, TestsRunInAFixedZoneThatCanBeSwitched)
{
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
    EXPECT_EQ(epoch.offsetFromUtc(), 8 * 3600);
    {
        ScopedTimeZone zone("America/New_York");
        // The epoch falls in January, so New York is on standard time, five hours behind UTC.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(0).offsetFromUtc(), -5 * 3600);
    }
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(0).offsetFromUtc(), 8 * 3600);
}
