#include "base/utils/scroll_hide_state.h"

#include <QList>

#include <gtest/gtest.h>

TEST(ScrollHideState, OnlyStepsBeyondTheThresholdToggleTheView)
{
    QList<bool> calls;
    ScrollHideState state([&](bool visible) { calls.append(visible); });
    state.onScrolled(10); // exactly 10: nothing
    EXPECT_TRUE(calls.isEmpty());
    state.onScrolled(20.5); // 10.5 towards the end: hidden
    EXPECT_EQ(calls, (QList<bool> { false }));
    state.onScrolled(31.5); // 11 more while hidden: nothing
    EXPECT_EQ(calls.size(), 1);
    state.onScrolled(21); // 10.5 back: shown
    EXPECT_EQ(calls, (QList<bool> { false, true }));
    // Slow scrolling in small steps never hides it.
    for (int i = 1; i <= 50; ++i)
        state.onScrolled(21 + i * 5);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_TRUE(state.visible());
}
