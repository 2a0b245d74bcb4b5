/*
 * Checks, with a clock moved by hand, how long the listener reports the app to have been away when
 * it resumes.
 */
#include "base/eventbus/page_lifecycle_listener.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PageLifecycleListener, ReportsTheTimeAwayOnTheMonotonicClock)
{
    FakeClock clock;
    std::vector<qint64> resumes;
    int inactives = 0;
    PageLifecycleListener listener(
        [&](qint64 away) { resumes.push_back(away); }, [&] { ++inactives; });

    listener.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(resumes[0], clock.wallMs() + 1) << "never inactive: longer than any threshold";

    listener.didChangeAppLifecycleState(AppLifecycleState::Inactive);
    EXPECT_EQ(inactives, 1);
    clock.advance(5000);
    listener.didChangeAppLifecycleState(AppLifecycleState::Paused);
    listener.didChangeAppLifecycleState(AppLifecycleState::Inactive); // after paused: no change
    EXPECT_EQ(inactives, 1);
    clock.advance(2000);
    // Measured on the wall clock, the time away would now come out as 7000 - 3600000, a negative
    // number.
    clock.setWall(clock.wallMs() - 3600 * 1000); // the user moves the system clock back
    listener.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    ASSERT_EQ(resumes.size(), 2u);
    // 5000 + 2000, counted from the first Inactive. The one after Paused neither restarts the
    // measurement nor calls the callback again.
    EXPECT_EQ(resumes[1], 7000);

    // The first state being inactive counts as leaving.
    PageLifecycleListener fresh([&](qint64 away) { resumes.push_back(away); });
    fresh.didChangeAppLifecycleState(AppLifecycleState::Inactive);
    clock.advance(61000);
    fresh.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    EXPECT_EQ(resumes.back(), 61000);
}
