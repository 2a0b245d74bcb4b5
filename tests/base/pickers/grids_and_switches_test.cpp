/*
 * Checks the arithmetic behind the year and month grids, the strip of month chips, the stepping
 * window of years and the month/year switch. Most of it is static functions that take the current
 * day or the limits as arguments, so no fake clock is needed. YearRangeWindow is the exception
 * that keeps state, and there the order of steps matters. Labels and titles depend on the locale
 * last given to S::load, which stays in force between tests.
 */
#include "base/pickers/month_grid_model.h"
#include "base/pickers/period_switch_model.h"

#include "base/intl/s.h"

#include "picker_times.h"
#include "support/fake_clock.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Gives a chip a short readable form. A filter for a whole year has a month below 1 and prints as
// the year alone.
QString describe(const DateFilter &filter)
{
    return filter.month() >= 1 ? QStringLiteral("%1-%2").arg(filter.year()).arg(filter.month())
                               : QString::number(filter.year());
}

} // namespace

TEST(MonthGridModel, YearListOffsetsAndLabels)
{
    const QList<int> years = MonthGridModel::years(2036);
    // Both ends count: 2036 - 1990 + 1 = 47, newest first.
    EXPECT_EQ(years.size(), 47);
    EXPECT_EQ(years.first(), 2036);
    EXPECT_EQ(years.last(), 1990);

    // 2026 is ten rows down, and the list stops four rows short of it: (10 - 4) * 52 = 312.
    EXPECT_EQ(MonthGridModel::initialOffset(2036, 2026), 6 * 52);
    // Near the last year (and without a chosen year) the list starts at its top.
    EXPECT_EQ(MonthGridModel::initialOffset(2036, 2034), 0);
    EXPECT_EQ(MonthGridModel::initialOffset(2036, 2032), 0);
    // The -1 for no year needs its own case, as plain arithmetic would take it for a year far
    // below the end of the list.
    EXPECT_EQ(MonthGridModel::initialOffset(2036, -1), 0);

    EXPECT_TRUE(MonthGridModel::isMarked(2026, 2026, 3, 3));
    // The same month number in another year is not marked.
    EXPECT_FALSE(MonthGridModel::isMarked(2025, 2026, 3, 3));

    const MonthGridModel::Layout normal = MonthGridModel::layoutFor(false);
    const MonthGridModel::Layout small = MonthGridModel::layoutFor(true);
    // Packs both numbers into one check: 26 is 2 columns by 6 rows, and 34 below is 3 by 4. Either
    // way twelve months fit.
    EXPECT_EQ(normal.columns * 10 + normal.rows, 26);
    EXPECT_EQ(small.columns * 10 + small.rows, 34);
    EXPECT_DOUBLE_EQ(MonthGridModel::cellWidth(300, normal), (300 - 32 - 16) / 2.0);

    S::load(QLocale(QLocale::English));
    EXPECT_EQ(MonthGridModel::monthLabel(1), QStringLiteral("1"));
    EXPECT_EQ(MonthGridModel::monthLabel(12), QStringLiteral("12"));
    S::load(QLocale(QLocale::Chinese));
    EXPECT_EQ(MonthGridModel::monthLabel(12), QStringLiteral("12月"));
    // Puts English back, because the loaded locale outlasts this test.
    S::load(QLocale(QLocale::English));
}

TEST(YearGridModel, OffsetClampsAtTheTopAndDisabledYears)
{
    const QDate first(1990, 1, 1);
    const QDate last(2036, 1, 1);
    EXPECT_EQ(YearGridModel::years(first, last).size(), 47);
    // (2036 - 2026) / 3 - 2 = 1 row.
    EXPECT_EQ(YearGridModel::initialOffset(first, last, 2026, 52), 52);
    EXPECT_EQ(YearGridModel::initialOffset(first, last, 2026, 38), 38);
    // The division drops the remainder: 46 / 3 is 15, less 2 is 13 rows, so 676.
    EXPECT_EQ(YearGridModel::initialOffset(first, last, 1990, 52), (46 / 3 - 2) * 52);
    // Within six years of the last year the offset would be above the top: it stays at 0.
    EXPECT_EQ(YearGridModel::initialOffset(first, last, 2035, 52), 0);
    EXPECT_EQ(YearGridModel::initialOffset(first, last, 2031, 38), 0);
    // Fewer than 18 years start at the top.
    const QList<int> few = YearGridModel::years(QDate(2010, 1, 1), QDate(2026, 1, 1));
    EXPECT_EQ(few.size(), 17);
    EXPECT_EQ(few.first(), 2026);
    // The row formula alone would give 16 / 3 - 2 = 3 rows here, so the short list is a case of
    // its own.
    EXPECT_EQ(YearGridModel::initialOffset(QDate(2010, 1, 1), QDate(2026, 1, 1), 2010, 52), 0);

    // Both limits are themselves allowed: 2036 can be chosen, 2037 cannot.
    EXPECT_TRUE(YearGridModel::isDisabled(1989, first, last));
    EXPECT_TRUE(YearGridModel::isDisabled(2037, first, last));
    EXPECT_FALSE(YearGridModel::isDisabled(2036, first, last));
    // Takes the chosen year and the month of the given day, but always the first of the month, so
    // a day such as 29 February cannot become invalid.
    EXPECT_EQ(YearGridModel::chosenDate(2020, QDate(2026, 7, 19)), QDate(2020, 7, 1));
}

TEST(MonthSliderModel, ChipsRunFromThisMonthBackTwelveYears)
{
    const QList<DateFilter> december = MonthSliderModel::chips(QDate(2026, 12, 5));
    // Twelve years, each with one year chip and twelve months. The assertion also guards the
    // indexing below.
    ASSERT_EQ(december.size(), 12 * 13);
    QStringList head;
    for (int i = 0; i < 14; ++i)
        head << describe(december[i]);
    EXPECT_EQ(head.join(u' '),
        QStringLiteral("2026 2026-12 2026-11 2026-10 2026-9 2026-8 2026-7 2026-6 2026-5 2026-4 "
                       "2026-3 2026-2 2026-1 2025"));
    EXPECT_EQ(describe(december.last()), QStringLiteral("2015-1"));

    const QList<DateFilter> march = MonthSliderModel::chips(QDate(2026, 3, 5));
    // The current year stops at the current month: one year chip and three months make 4, then
    // eleven full years of 13 follow. So index 3 is January and index 4 the next year's chip.
    EXPECT_EQ(march.size(), 4 + 11 * 13);
    EXPECT_EQ(describe(march[3]), QStringLiteral("2026-1"));
    EXPECT_EQ(describe(march[4]), QStringLiteral("2025"));

    // A range marks no chip; a year marks its year chip only.
    DateFilter range;
    range.setTimeRangeFilter(local(2026, 1, 1), local(2026, 2, 1));
    DateFilter year = DateFilter::newYearFilter(2025);
    int markedByRange = 0;
    int markedByYear = 0;
    for (const DateFilter &chip : december) {
        // Adds 1 for a marked chip and 0 otherwise, so the sums count the marks.
        markedByRange += MonthSliderModel::isMarked(chip, range);
        markedByYear += MonthSliderModel::isMarked(chip, year);
    }
    EXPECT_EQ(markedByRange, 0);
    EXPECT_EQ(markedByYear, 1);
}

TEST(YearRangeWindow, StepsThroughWindowsInsideTheLimits)
{
    S::load(QLocale(QLocale::English));
    // The arguments are the span, the lower limit, the upper limit and the current year, with -1
    // for no limit. A span of 4 covers five years, as both ends count.
    YearRangeWindow open(4, -1, 2026, 2026);
    EXPECT_EQ(open.title(), QStringLiteral("2022-2026"));
    EXPECT_FALSE(open.canStepRight());
    EXPECT_TRUE(open.canStepLeft());
    open.stepLeft();
    EXPECT_EQ(std::pair(open.first(), open.last()), std::pair(2017, 2021));
    EXPECT_TRUE(open.canStepRight());
    open.stepRight();
    EXPECT_EQ(std::pair(open.first(), open.last()), std::pair(2022, 2026));
    // Across several windows back and forth, over the turn of the millennium.
    for (int i = 0; i < 5; ++i)
        open.stepLeft();
    // Five steps of five years: 2022 - 25 = 1997.
    EXPECT_EQ(std::pair(open.first(), open.last()), std::pair(1997, 2001));
    open.stepRight();
    EXPECT_EQ(std::pair(open.first(), open.last()), std::pair(2002, 2006));

    YearRangeWindow bounded(4, 2020, 2026, 2026);
    bounded.stepLeft();
    // A free step would give 2017 to 2021. The lower limit moves the window up to 2020 and keeps
    // its five years.
    EXPECT_EQ(std::pair(bounded.first(), bounded.last()), std::pair(2020, 2024));
    EXPECT_FALSE(bounded.canStepLeft());
    bounded.stepRight();
    // To the right the window is cut instead of moved: 2025 to 2029 ends at 2026, leaving two
    // years and no overlap with the window before.
    EXPECT_EQ(std::pair(bounded.first(), bounded.last()), std::pair(2025, 2026));

    YearRangeWindow single(0, -1, -1, 2026);
    EXPECT_EQ(single.title(), QStringLiteral("2026"));
    EXPECT_TRUE(single.canStepLeft() && single.canStepRight());
}

// The title names the years the chart draws, not the whole window it may draw.
TEST(YearRangeWindow, TheTitleNamesTheShownYears)
{
    struct Case
    {
        int firstShown;
        int lastShown;
        const char *title;
    };
    S::load(QLocale(QLocale::English));
    YearRangeWindow window(4, -1, 2026, 2026);
    // The window is 2022 to 2026. A shown range is put in order and cut to it, and a year of 0 or
    // less means nothing usable is shown, so the whole window is named.
    const Case cases[] = {
        { 2025, 2026, "2025-2026" }, // months from 2025/08 to 2026/12
        { 2026, 2026, "2026" }, // a line of this year only
        { 2022, 2026, "2022-2026" }, // the whole window
        { 2020, 2024, "2022-2024" }, // kept inside the window
        { 2026, 2025, "2025-2026" }, // either order
        { 0, 0, "2022-2026" }, // nothing shown: the window
        { -1, 2026, "2022-2026" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(window.shownTitle(c.firstShown, c.lastShown), QLatin1String(c.title))
            << c.firstShown << ".." << c.lastShown;
    }
}

TEST(MonthYearSegment, SegmentsKeepTheFilterYear)
{
    const QDate today(2026, 7, 19);
    const DateFilter march = DateFilter::create(2024, 3);
    EXPECT_EQ(MonthYearSegment::segmentOf(march), 0);
    EXPECT_EQ(MonthYearSegment::filterFor(march, 1, today), DateFilter::newYearFilter(2024));
    const DateFilter year = DateFilter::newYearFilter(2024);
    EXPECT_EQ(MonthYearSegment::segmentOf(year), 1);
    // A year filter has no month, so the switch keeps 2024 and borrows July from today.
    EXPECT_EQ(MonthYearSegment::filterFor(year, 0, today), DateFilter::create(2024, 7));
    const DateFilter all;
    // An unlimited filter counts as the month segment, and both its month and year come from
    // today.
    EXPECT_EQ(MonthYearSegment::segmentOf(all), 0);
    EXPECT_EQ(MonthYearSegment::filterFor(all, 0, today), DateFilter::create(2026, 7));
    EXPECT_EQ(MonthYearSegment::filterFor(all, 1, today), DateFilter::newYearFilter(2026));
}
