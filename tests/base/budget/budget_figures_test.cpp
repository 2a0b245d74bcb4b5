// The arithmetic of budget bars, rings and cards.
#include "base/budget/budget_figures.h"
#include "base/intl/s.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/filter/date_filter.h"

#include "support/fake_money_settings.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

// One limit and used amount with all the figures derived from them. The limit comes first here,
// while BudgetProgress::of takes the used amount first.
struct ProgressCase
{
    const char *name;
    double limit;
    double used;
    double left;
    bool exceeded;
    // Up to the limit this is the share left, 150 / 200 = 0.75; beyond it, the share used, 250 /
    // 200 = 1.25. With a limit of 0 or less it is 0, so no division by zero occurs.
    double fraction;
    bool overrun;
    // What the bar can draw: the fraction held at 1. An overrun fills it completely even where the
    // fraction is 0, as with 40 spent against a limit of 0.
    double filled;
    // The ring text drops the sign, so -50 reads "50". Whole amounts lose their decimals, but 0
    // stays "0.00".
    const char *ringAmount;
};

TEST(BudgetFigures, ProgressOfALimitShowsWhatIsLeftUntilItIsPassed)
{
    FakeMoneySettings money;
    const ProgressCase cases[] = {
        { "under", 200, 50, 150, false, 0.75, false, 0.75, "150" },
        { "exactly at", 200, 200, 0, false, 0, false, 0, "0.00" },
        { "over", 200, 250, -50, true, 1.25, true, 1, "50" },
        { "nothing spent", 3000, 0, 3000, false, 1, false, 1, "3000" },
        { "cents left", 100, 99.5, 0.5, false, 0.005, false, 0.005, "0.50" },
        // A limit of 0 has no fraction, but spending against it is beyond the limit.
        { "zero limit spent", 0, 40, -40, true, 0, true, 1, "40" },
        { "zero limit unspent", 0, 0, 0, false, 0, false, 0, "0.00" },
        { "negative limit spent", -10, 5, -15, true, 0, true, 1, "15" },
    };
    for (const ProgressCase &c : cases) {
        SCOPED_TRACE(c.name);
        const BudgetProgress p = BudgetProgress::of(c.used, c.limit);
        EXPECT_DOUBLE_EQ(p.left, c.left);
        EXPECT_EQ(p.exceeded, c.exceeded);
        EXPECT_DOUBLE_EQ(p.fraction, c.fraction);
        EXPECT_EQ(p.overrun, c.overrun);
        EXPECT_DOUBLE_EQ(p.filled(), c.filled);
        EXPECT_EQ(budgetRingAmountText(p.left), QString::fromUtf8(c.ringAmount));
    }
}

// The two limits decide which used amount counts. With 500 on both sides the 300 of the categories
// is taken; raising the book's limit to 800 breaks the tie and its own 420 counts.
TEST(BudgetFigures, TheWholeBookCountsOnlyCategoriesWhenItsLimitEqualsTheirSum)
{
    UserBudget full(7, UserBudget::kFlagFull, 500, 1, QStringLiteral("2024,3"), "u1");
    full.used = 420; // every expense of the book
    full.totalCateLimit = 500;
    full.totalCateUsed = 300; // expenses of the budgeted categories
    EXPECT_DOUBLE_EQ(wholeBookUsed(full), 300);
    full.limit = 800;
    EXPECT_DOUBLE_EQ(wholeBookUsed(full), 420);

    EXPECT_FALSE(wholeBookProgress(BudgetSetV2(7, "u1"))) << "no whole-book budget";
}

TEST(BudgetFigures, TheDailyAverageSplitsTheRemainderOverTheDaysLeftCountingToday)
{
    const qint64 start = 1'000'000;
    // The last second of a 31-day period, itself still inside: a time equal to end counts as the
    // last day, and one second later the period is past.
    const qint64 end = start + 31 * 86400 - 1;
    // Today plus 9 days makes 10, so the 1800 left gives 180 a day.
    const qint64 tenDaysLeft = end - 9 * 86400 - 3600; // 9 whole days after today
    const BudgetProgress under = BudgetProgress::of(1200, 3000);
    EXPECT_DOUBLE_EQ(*remainingDailyAverage(under, start, end, tenDaysLeft), 180);
    EXPECT_DOUBLE_EQ(*remainingDailyAverage(under, start, end, end), 1800) << "last day";
    // Overspending gives an average of 0, not a negative one, and not the empty result of a period
    // that is past or still to come.
    EXPECT_DOUBLE_EQ(*remainingDailyAverage(BudgetProgress::of(3300, 3000), start, end, start), 0);
    EXPECT_FALSE(remainingDailyAverage(under, start, end, end + 1)) << "a past period";
    EXPECT_FALSE(remainingDailyAverage(under, start, end, start - 1)) << "a future period";
    // Without a limit there is nothing to split, so the result is empty even inside the period.
    EXPECT_FALSE(remainingDailyAverage(BudgetProgress::of(0, 0), start, end, start));

    // The desktop allowance counts calendar days: 15 March leaves 16 more days of 31.
    EXPECT_DOUBLE_EQ(dailyAllowance(3000, 1300, QDate(2024, 3, 15)), 100);
    // Today is counted too: on 15 March 1700 is split over 17 days, and on the 31st all of it
    // falls to one day.
    EXPECT_DOUBLE_EQ(dailyAllowance(3000, 1300, QDate(2024, 3, 31)), 1700);
    EXPECT_DOUBLE_EQ(dailyAllowance(3000, 3000, QDate(2024, 3, 15)), 0);
    EXPECT_DOUBLE_EQ(dailyAllowance(3000, 3100, QDate(2024, 3, 15)), 0);
}

// The days left are calendar days of the local zone: on the days of a clock change a day has 23
// or 25 hours. The times are Berlin's wall times as Python's zoneinfo gives them in epoch
// seconds.
TEST(BudgetFigures, TheDailyAverageCountsCalendarDaysOverAClockChange)
{
    ScopedTimeZone berlin("Europe/Berlin");
    const BudgetProgress left1200 = BudgetProgress::of(1800, 3000);
    const qint64 marchStart = 1709247600; // 2024-03-01 00:00 CET
    const qint64 marchEnd = 1711922399; // 2024-03-31 23:59:59 CEST (the day of 23 hours)
    const qint64 octoberStart = 1727733600; // 2024-10-01 00:00 CEST
    const qint64 octoberEnd = 1730415599; // 2024-10-31 23:59:59 CET
    struct Case
    {
        const char *name;
        qint64 start;
        qint64 end;
        qint64 now;
        double average;
    };
    // Dividing seconds by 86400 would fail here. From 30 March 23:30 to the end is 84599 seconds,
    // less than one full day, yet two calendar days remain: 1200 / 2 = 600. From 27 October 00:30
    // it is 433799 seconds, a little over five full days, yet with today five calendar days
    // remain, not six: 1200 / 5 = 240.
    const Case cases[] = {
        { "30 March 23:30, the day before the short one", marchStart, marchEnd, 1711837800, 600 },
        { "15 March 23:30", marchStart, marchEnd, 1710541800, 1200.0 / 17 },
        { "31 March 00:30, before the change", marchStart, marchEnd, 1711841400, 1200 },
        { "27 October 00:30, the long day", octoberStart, octoberEnd, 1729981800, 240 },
        { "26 October 23:30", octoberStart, octoberEnd, 1729978200, 200 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> average
            = remainingDailyAverage(left1200, c.start, c.end, c.now);
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(average.has_value());
        EXPECT_DOUBLE_EQ(*average, c.average);
    }
}

TEST(BudgetFigures, TheCardTextsNameWhatIsLeftOrExceeded)
{
    FakeMoneySettings money; // thousands separators off
    // The expected texts are put together from the same strings, so the test does not depend on
    // the language in use.
    const S &s = S::current();
    const BudgetProgress under = BudgetProgress::of(1200, 3000);
    EXPECT_EQ(budgetStatusText(under, 180.0),
        s.budget_money_left() + s.common_label_colon() + "1800.00 | " + s.budget_left_average()
            + s.common_label_colon() + "180.00");
    EXPECT_EQ(budgetStatusText(BudgetProgress::of(3300, 3000), 0.0),
        s.budget_money_overflow() + s.common_label_colon() + "300.00 | " + s.budget_left_average()
            + s.common_label_colon() + "0.00");
    // Exactly spent still counts as left, with 0.00. Without an average the separator and the
    // second half are dropped.
    EXPECT_EQ(budgetStatusText(BudgetProgress::of(3000, 3000), std::nullopt),
        s.budget_money_left() + s.common_label_colon() + "0.00");
    EXPECT_EQ(budgetTotalText(under), s.budget_total_prefix() + s.common_label_colon() + "3000.00");
    EXPECT_EQ(budgetStatusText(std::nullopt, std::nullopt), s.budget_not_set());
    EXPECT_EQ(budgetTotalText(std::nullopt), s.budget_not_set());
    // The setting is read when the text is made, so the same progress now shows a separator.
    money.thousands = true;
    EXPECT_EQ(
        budgetTotalText(under), s.budget_total_prefix() + s.common_label_colon() + "3,000.00");
}

// The desktop card rings only a whole-book budget above 0: a new account that spent 18 today
// without a budget, or with a total of 0, sees "Not Set", never "Over budget today".
TEST(BudgetFigures, TheDesktopCardRingsOnlyABudgetAbove0)
{
    const DateFilter march = DateFilter::create(2024, 3);
    const QDate today(2024, 3, 22); // ten days left counting today
    // No limit gives a set without records, while a limit of 0 gives one with a record. The card
    // must treat both as not set.
    const auto set = [&march](std::optional<double> limit, double used) {
        BudgetSetV2 s(7, QStringLiteral("u1"));
        QList<UserBudget> list;
        if (limit) {
            UserBudget full(7, UserBudget::kFlagFull, *limit, 1, QStringLiteral("2024,3"), "u1");
            full.used = used;
            list << full;
        }
        return s.refresh(list, march);
    };
    const struct
    {
        const char *name;
        std::optional<double> limit;
        double used;
        // The period shown on the home page. Today's part appears for the current month alone, not
        // for the year that contains it, while the allowance stays 180 because it comes from the
        // budget's own month.
        DateFilter home;
        bool budgetSet;
        bool showToday;
        double allowance;
    } cases[] = {
        { "no budget", std::nullopt, 18, march, false, false, 0 },
        { "a total of 0", 0.0, 18, march, false, false, 0 },
        { "this month", 3000, 1200, march, true, true, 180 },
        { "spent beyond it", 3000, 3100, march, true, true, 0 },
        { "another month", 3000, 1200, DateFilter::create(2024, 2), true, false, 180 },
        { "a year", 3000, 1200, DateFilter::newYearFilter(2024), true, false, 180 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopBudgetCard card = desktopBudgetCard(set(c.limit, c.used), c.home, today);
        EXPECT_EQ(card.budgetSet, c.budgetSet);
        EXPECT_EQ(card.showToday, c.showToday);
        EXPECT_DOUBLE_EQ(card.allowance, c.allowance);
        // The limit is dereferenced only when a budget is expected, since the first case has none.
        // Without one the card reports 0 used, even though 18 was spent.
        EXPECT_DOUBLE_EQ(card.limit, c.budgetSet ? *c.limit : 0);
        EXPECT_DOUBLE_EQ(card.used, c.budgetSet ? c.used : 0);
    }
}

} // namespace
