/*
 * Checks that ClickThrottle accepts a click only once the full interval has passed since the last
 * accepted one, measured on the monotonic clock.
 */
#include "base/utils/click_throttle.h"

#include "support/fake_clock.h"

#include <QList>

#include <gtest/gtest.h>

TEST(ClickThrottle, RefusedClicksDoNotMoveTheReference)
{
    FakeClock clock;
    ClickThrottle throttle(3000);
    QList<int> accepted;
    int now = 0;
    // The click at 3000 comes 1 ms after the refused one at 2999; it passes because the interval
    // counts from 0.
    for (int at : { 0, 1000, 2000, 2999, 3000, 5999, 6000 }) {
        clock.advance(at - now);
        now = at;
        if (throttle.tryAccept())
            accepted.append(at);
    }
    EXPECT_EQ(accepted, (QList<int> { 0, 3000, 6000 }));
}

TEST(ClickThrottle, MovingTheWallClockChangesNothing)
{
    FakeClock clock;
    ClickThrottle throttle(3000);
    EXPECT_TRUE(throttle.tryAccept());
    // The user moves the system time back a day, then forward two: both count for nothing.
    clock.setWall(clock.wallMs() - 86400000);
    clock.advance(100);
    EXPECT_FALSE(throttle.tryAccept());
    clock.setWall(clock.wallMs() + 2 * 86400000);
    EXPECT_FALSE(throttle.tryAccept());
    // 100 + 2900 ms makes exactly 3000 since the accepted click.
    clock.advance(2900);
    EXPECT_TRUE(throttle.tryAccept());
    // After a reset the next click passes with no time elapsed.
    throttle.reset();
    EXPECT_TRUE(throttle.tryAccept());
}
