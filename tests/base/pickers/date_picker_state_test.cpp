/*
 * Checks how a date picker state turns its start options, day choices and wheel times into one
 * current value. The state is never handed the clock, so a FakeClock has to exist and be set
 * before a state is built. Choosing a day returns true when that choice completes the pick, and
 * false when time is enabled and the picker goes on in its other mode. currentValue() can be read
 * at either point.
 */
#include "base/pickers/date_picker_state.h"

#include "base/intl/s.h"

#include "picker_times.h"
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(DatePickerState, StartValueAndLimits)
{
    FakeClock clock;
    clock.setWall(local(2026, 6, 15, 9, 30, 12));

    DatePickerState fresh({});
    EXPECT_EQ(fresh.currentValue(), local(2026, 6, 15, 9, 30, 12));
    EXPECT_EQ(fresh.mode(), DatePickerState::Mode::Date);
    EXPECT_EQ(fresh.minDate(), local(1990, 1, 1));
    EXPECT_EQ(fresh.maxDate(), QDate(2031, 12, 31));

    // A start before the earliest moment is raised to that moment, hour included: 1 January
    // becomes 2 March 08:00.
    DatePickerState early({ .initial = local(2026, 1, 1), .earliest = local(2026, 3, 2, 8) });
    EXPECT_EQ(early.currentValue(), local(2026, 3, 2, 8));

    // A value after the latest day widens the calendar instead of vanishing from it.
    DatePickerState late({ .initial = local(2040, 2, 3, 10), .latest = QDate(2030, 1, 1) });
    EXPECT_EQ(late.currentValue(), local(2040, 2, 3, 10));
    EXPECT_EQ(late.maxDate(), QDate(2040, 2, 3));
}

TEST(DatePickerState, QuickChipsFollowTheEarliestDay)
{
    FakeClock clock;
    clock.setWall(local(2026, 6, 15, 9, 30));
    struct Case
    {
        QDateTime earliest;
        bool yesterday;
        bool dayBefore;
    };
    // Days are compared, not moments. In the third row 13 June 23:00 is later in the day than the
    // clock's 09:30, yet the chip for 13 June still shows.
    const Case cases[] = {
        { local(2026, 6, 15), false, false },
        { local(2026, 6, 14, 9, 30), true, false },
        { local(2026, 6, 13, 23, 0), true, true },
        { local(1990, 1, 1), true, true },
    };
    for (const Case &c : cases) {
        DatePickerState state({ .earliest = c.earliest });
        EXPECT_TRUE(state.showsQuickDay(0));
        EXPECT_EQ(state.showsQuickDay(1), c.yesterday) << c.earliest.toString().toStdString();
        EXPECT_EQ(state.showsQuickDay(2), c.dayBefore) << c.earliest.toString().toStdString();
    }
}

TEST(DatePickerState, QuickDaysAreCalendarDaysAcrossDaylightSaving)
{
    // 25 October 2026 has 25 hours in Berlin: late that evening, 24 hours back is still the
    // same day.
    ScopedTimeZone zone("Europe/Berlin");
    FakeClock clock;
    clock.setWall(local(2026, 10, 25, 23, 30));
    DatePickerState state({ .initial = local(2026, 10, 25, 23, 30, 15) });
    // From 23:30 winter time, 24 hours back is 00:30 on the same 25 October, so subtracting
    // seconds would give the wrong day here.
    EXPECT_EQ(DatePickerState::quickDay(1), QDate(2026, 10, 24));
    EXPECT_EQ(DatePickerState::quickDay(2), QDate(2026, 10, 23));
    EXPECT_TRUE(state.isQuickDayMarked(0));
    EXPECT_TRUE(state.chooseQuickDay(1));
    // A quick chip keeps the hour and minute but drops the seconds, so 23:30:15 becomes 23:30:00.
    EXPECT_EQ(state.currentValue(), local(2026, 10, 24, 23, 30, 0));
    EXPECT_TRUE(state.isQuickDayMarked(1));
    EXPECT_FALSE(state.isQuickDayMarked(0));
}

TEST(DatePickerState, ChoosingADayConfirmsOrOpensTheTime)
{
    FakeClock clock;
    clock.setWall(local(2026, 6, 15, 9, 30));

    DatePickerState dateOnly({ .initial = local(2026, 6, 1, 7, 45, 20) });
    EXPECT_TRUE(dateOnly.chooseCalendarDay(QDate(2026, 6, 9)));
    // Unlike a quick chip, a calendar day keeps the seconds of the start value.
    EXPECT_EQ(dateOnly.currentValue(), local(2026, 6, 9, 7, 45, 20));
    EXPECT_TRUE(dateOnly.chooseQuickDay(0));
    EXPECT_EQ(dateOnly.currentValue(), local(2026, 6, 15, 7, 45, 0));

    DatePickerState withTime({ .initial = local(2026, 6, 1, 7, 45, 20), .timeEnabled = true });
    EXPECT_FALSE(withTime.chooseCalendarDay(QDate(2026, 6, 9)));
    EXPECT_EQ(withTime.mode(), DatePickerState::Mode::Time);
    // Confirming now gives the seconds of the start value.
    EXPECT_EQ(withTime.currentValue(), local(2026, 6, 9, 7, 45, 20));
    // Only the hour and minute of the wheels count.
    withTime.timeChanged(local(1999, 1, 1, 18, 5, 59));
    EXPECT_EQ(withTime.currentValue(), local(2026, 6, 9, 18, 5, 0));
    // A quick chip in time mode goes back to the calendar.
    EXPECT_FALSE(withTime.chooseQuickDay(1));
    EXPECT_EQ(withTime.mode(), DatePickerState::Mode::Date);
    EXPECT_EQ(withTime.currentValue(), local(2026, 6, 14, 18, 5, 0));

    // A day before the earliest moment gives the earliest moment.
    DatePickerState bounded(
        { .initial = local(2026, 6, 10, 8), .earliest = local(2026, 6, 9, 12) });
    // 9 June with the kept 08:00 would lie four hours before the limit, so the value moves up to
    // noon, and the choice still confirms.
    EXPECT_TRUE(bounded.chooseCalendarDay(QDate(2026, 6, 9)));
    EXPECT_EQ(bounded.currentValue(), local(2026, 6, 9, 12));
}

TEST(DatePickerState, TitleAndModeChip)
{
    S::load(QLocale(QLocale::English));
    FakeClock clock;
    clock.setWall(local(2026, 6, 15, 9, 30));
    DatePickerState state({ .initial = local(2026, 3, 9, 8, 5), .timeEnabled = true });
    EXPECT_EQ(state.titleText({}), QStringLiteral("Select Date"));
    // The chip names the mode it leads to, with that mode's present value, while the title names
    // the current mode.
    EXPECT_EQ(state.modeChipText(), QStringLiteral("Time 08:05"));
    state.toggleMode();
    EXPECT_EQ(state.titleText({}), QStringLiteral("Select Time"));
    EXPECT_EQ(state.modeChipText(), QStringLiteral("Date 2026-03-09"));
    // A caller's own title wins over the mode's title.
    EXPECT_EQ(state.titleText(QStringLiteral("Due")), QStringLiteral("Due"));
}
