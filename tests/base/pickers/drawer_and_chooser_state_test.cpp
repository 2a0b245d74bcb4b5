/*
 * Checks two states that produce a DateFilter: a drawer with fixed periods plus a custom month
 * range, and a chooser for a year, a month or everything. In the drawer, choose() returns the
 * filter at once, while a custom range needs both months set before confirm() builds it. The two
 * ways exclude each other, since a fixed choice clears the months and a confirmed range marks no
 * fixed choice. Relative periods depend on the current time, so the tests set a fake clock first.
 */
#include "base/pickers/date_filter_drawer_state.h"
#include "base/pickers/year_month_picker_state.h"

#include "picker_times.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

using Choice = DateFilterDrawerState::Choice;

DateFilter range(const QDateTime &start, const QDateTime &end)
{
    DateFilter filter;
    filter.setTimeRangeFilter(start, end);
    return filter;
}

// Asks about the choices in a fixed order, so whole lists can be compared. An empty result means
// that none is marked, and an extra mark fails a test as surely as a missing one.
QList<Choice> marked(const DateFilterDrawerState &state)
{
    QList<Choice> list;
    for (Choice c : { Choice::ThisYear, Choice::LastYear, Choice::TwoYears, Choice::All }) {
        if (state.isMarked(c))
            list.append(c);
    }
    return list;
}

class DrawerTest : public ::testing::Test
{
protected:
    // Runs before each test body, so states built there see July 2026 as the current month.
    void SetUp() override { clock.setWall(local(2026, 7, 19, 10)); }
    FakeClock clock;
};

} // namespace

TEST_F(DrawerTest, StartMarksOnlyFiltersThatNoFixedChoiceStandsFor)
{
    DateFilterDrawerState thisYear(DateFilter::newYearFilter(2026));
    // The start filter equals what ThisYear gives, yet the mark appears only after the choice
    // itself is made.
    EXPECT_TRUE(marked(thisYear).isEmpty());
    EXPECT_EQ(thisYear.choose(Choice::ThisYear), DateFilter::newYearFilter(2026));
    EXPECT_EQ(marked(thisYear), QList<Choice>({ Choice::ThisYear }));

    EXPECT_EQ(marked(DateFilterDrawerState(DateFilter())), QList<Choice>({ Choice::All }));
    EXPECT_TRUE(marked(DateFilterDrawerState(DateFilter::newMonthFilter())).isEmpty());
    EXPECT_TRUE(marked(DateFilterDrawerState(DateFilter().convertThis2Year())).isEmpty());

    const DateFilterDrawerState custom(range(local(2024, 3, 1), local(2025, 6, 30)));
    EXPECT_TRUE(marked(custom).isEmpty());
    // A start range is not taken over as custom months. It only decides where the two choosers
    // open: March 2024 and June 2025.
    EXPECT_FALSE(custom.customStart() || custom.customEnd());
    EXPECT_EQ(custom.chooserFilterForStart(), DateFilter::create(2024, 3));
    EXPECT_EQ(custom.chooserFilterForEnd(), DateFilter::create(2025, 6));
    // A year filter has no month to open at, so the chooser gets the clock's month, July 2026.
    EXPECT_EQ(thisYear.chooserFilterForStart(), DateFilter::create(2026, 7));
}

TEST_F(DrawerTest, FixedChoicesGiveTheirPeriods)
{
    // The extra parentheses matter: without them this line would declare a function instead of a
    // variable.
    DateFilterDrawerState state((DateFilter()));
    EXPECT_EQ(state.choose(Choice::LastYear), DateFilter::newYearFilter(2025));
    EXPECT_EQ(marked(state), QList<Choice>({ Choice::LastYear }));
    const DateFilter two = state.choose(Choice::TwoYears);
    // The two years are last year and this one, from 1 January 2025 to 31 December 2026.
    EXPECT_EQ(two.start(), local(2025, 1, 1));
    EXPECT_EQ(two.end(), local(2026, 12, 31));
    EXPECT_EQ(marked(state), QList<Choice>({ Choice::TwoYears }));
    EXPECT_TRUE(state.choose(Choice::All).isAll());
}

TEST_F(DrawerTest, CustomRangeIsOrderedAndHoldsTheWholeEndMonth)
{
    struct Case
    {
        DateFilter start;
        DateFilter end;
    };
    const Case cases[] = {
        { DateFilter::create(2025, 3), DateFilter::create(2026, 6) },
        { DateFilter::create(2026, 6), DateFilter::create(2025, 3) }, // chosen in reverse
    };
    for (const Case &c : cases) {
        DateFilterDrawerState state(DateFilter::newYearFilter(2026));
        state.setCustomStart(c.start);
        EXPECT_FALSE(state.canConfirm());
        state.setCustomEnd(c.end);
        // Stops the test here if a month is lacking, so that confirm() is called only on a
        // complete range.
        ASSERT_TRUE(state.canConfirm());
        const DateFilter result = state.confirm();
        EXPECT_EQ(result.kind(), DateFilter::Kind::Range);
        EXPECT_EQ(result.getStartDayInSec(), local(2025, 3, 1).toSecsSinceEpoch());
        // The end month counts to its last second: June 2026 gives 30 June 23:59:59, whichever
        // month was set first.
        EXPECT_EQ(result.getEndDayInSec(), local(2026, 6, 30, 23, 59, 59).toSecsSinceEpoch());
        EXPECT_TRUE(state.canConfirm()); // the months stay set
        EXPECT_TRUE(marked(state).isEmpty());
        // A fixed choice clears the months.
        state.choose(Choice::LastYear);
        EXPECT_FALSE(state.canConfirm());
        EXPECT_FALSE(state.customStart() || state.customEnd());
    }

    // One month alone is that whole month.
    DateFilterDrawerState one((DateFilter()));
    one.setCustomStart(DateFilter::create(2024, 2));
    one.setCustomEnd(DateFilter::create(2024, 2));
    const DateFilter february = one.confirm();
    EXPECT_EQ(february.getStartDayInSec(), local(2024, 2, 1).toSecsSinceEpoch());
    // 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(february.getEndDayInSec(), local(2024, 2, 29, 23, 59, 59).toSecsSinceEpoch());
}

TEST(YearMonthPickerState, ModeFollowsTheFilterAndTheDisplayMode)
{
    FakeClock clock;
    clock.setWall(local(2026, 7, 19, 10));
    // Ten years after the clock's year: 2026 + 10.
    EXPECT_EQ(YearMonthPickerState::defaultMaxYear(), 2036);
    EXPECT_EQ(YearMonthPickerState(DateFilter::create(2026, 7)).mode(),
        YearMonthPickerState::Mode::Month);
    EXPECT_EQ(YearMonthPickerState(DateFilter::newYearFilter(2020)).mode(),
        YearMonthPickerState::Mode::Year);
    EXPECT_EQ(YearMonthPickerState(DateFilter()).mode(), YearMonthPickerState::Mode::All);
    // A range is neither one month nor one year, and it opens in month mode.
    EXPECT_EQ(YearMonthPickerState(range(local(2026, 1, 1), local(2026, 2, 1))).mode(),
        YearMonthPickerState::Mode::Month);

    YearMonthPickerState state(DateFilter::create(2024, 3));
    EXPECT_FALSE(state.configChanged());
    BookConfig all;
    all.setRangeValue(QStringLiteral("all"));
    state.onRangeConfig(all);
    EXPECT_TRUE(state.configChanged());
    EXPECT_EQ(state.mode(), YearMonthPickerState::Mode::All);
    EXPECT_TRUE(state.curDateFilter().isAll());
    BookConfig year;
    year.setRangeValue(QStringLiteral("y"));
    state.onRangeConfig(year);
    EXPECT_EQ(state.mode(), YearMonthPickerState::Mode::Year);
    // The year comes from the clock, not from the 2024 of the start filter.
    EXPECT_EQ(state.curDateFilter(), DateFilter::newYearFilter(2026));
    state.onRangeConfig(BookConfig());
    EXPECT_EQ(state.mode(), YearMonthPickerState::Mode::Month);
    EXPECT_EQ(state.curDateFilter().year(), 2026);
    // An empty config switches to month mode without choosing a month: the filter has the year
    // 2026 and a month below 1. Code reading it must not take the mode as proof of a valid month.
    EXPECT_LT(state.curDateFilter().month(), 1);
    EXPECT_EQ(state.chooseMonth(DateFilter::create(2025, 4)), DateFilter::create(2025, 4));
    EXPECT_TRUE(state.chooseAll().isAll());
    EXPECT_EQ(state.chooseYear(2001), DateFilter::newYearFilter(2001));
}
