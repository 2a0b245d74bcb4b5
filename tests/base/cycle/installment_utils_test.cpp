/*
 * Checks how an installment plan is cut into periods: the amounts, the days and the words that
 * explain them. The split of a total into one odd period and equal others is tested alone first,
 * then through the preview bills, which join principal, interest, time and description for each
 * period. The rest deals with time: the next period after a moment, the periods executed before
 * today, and how both agree with the preview. The fixture fixes the zone, money settings and
 * language, as the expected days and texts depend on them; the executed count also reads the
 * clock, so those tests set it.
 */
#include "base/cycle/installment_utils.h"
#include "base/utils/date_utils.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/local_seconds.h"
#include "support/qt_printers.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The order matters: rules at even positions put the odd period first, those at odd positions put
// it last. The sum check tells the two apart by position alone, so a new rule has to be added in
// such pairs.
const std::array<QString, 6> kLeftRules { u"first"_s, u"last"_s, u"rndf"_s, u"rnd"_s, u"intf"_s,
    u"intl"_s };

// A total, a number of periods and the result under each rule. In a pair the first amount is the
// first period's and the second is the last period's; which of them repeats depends on the rule.
struct SplitRow
{
    double total;
    int count;
    // One pair per rule of kLeftRules.
    std::array<InstallmentSplit, 6> expected;
};

// Builds a plan with only the fields the splitting and dating need; tests that look at the
// category or the remark add them afterwards.
Installment planOf(
    double money, int count, double fee, const QString &left, const QString &feeType, qint64 start)
{
    Installment plan = Installment::newInstance();
    plan.totalMoney = money;
    plan.totalCount = count;
    plan.totalFee = fee;
    plan.startInSec = start;
    plan.data->lefttype = left;
    plan.data->feetype = feeType;
    return plan;
}

// The sum of the money of the bills, in cents.
qint64 centsOf(const QList<Bill> &bills)
{
    // Each bill is rounded to whole cents before it is added, so the sum is exact and can be
    // compared with EXPECT_EQ.
    qint64 cents = 0;
    for (const Bill &bill : bills)
        cents += std::llround(bill.money * 100);
    return cents;
}

// Periods after the first start at local midnight and the descriptions are in the display
// language, so both zone and language are fixed for each test.
class InstallmentPlanTest : public ::testing::Test
{
protected:
    ScopedTimeZone zone_ { "Asia/Shanghai" };
    FakeMoneySettings money_;
    TextsLanguageScope texts_ { TextsLanguageScope::english() };
};

} // namespace

TEST(InstallmentSplit, EveryRuleSplitsInWholeCents)
{
    // For 100 over 6, "first" and "last" cut the average to 16.66, and five of those leave 16.70.
    // "rndf" and "rnd" round it to 16.67, which leaves 16.65. "intf" and "intl" cut it to whole
    // units: five times 16 leaves 20. A total that divides evenly in cents, such as 150 over 4,
    // skips the rules, so even the whole-unit rules give 37.5.
    const std::vector<SplitRow> rows {
        { 100, 6,
            { { { 16.70, 16.66 }, { 16.66, 16.70 }, { 16.65, 16.67 }, { 16.67, 16.65 }, { 20, 16 },
                { 16, 20 } } } },
        { 5000, 12,
            { { { 416.74, 416.66 }, { 416.66, 416.74 }, { 416.63, 416.67 }, { 416.67, 416.63 },
                { 424, 416 }, { 416, 424 } } } },
        { 150, 4,
            { { { 37.5, 37.5 }, { 37.5, 37.5 }, { 37.5, 37.5 }, { 37.5, 37.5 }, { 37.5, 37.5 },
                { 37.5, 37.5 } } } },
        // Rounding up too far falls back to the cut rule.
        { 1, 150, { { { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 1 } } } },
        { 1000, 3,
            { { { 333.34, 333.33 }, { 333.33, 333.34 }, { 333.34, 333.33 }, { 333.33, 333.34 },
                { 334, 333 }, { 333, 334 } } } },
        { 6999, 24,
            { { { 291.74, 291.62 }, { 291.62, 291.74 }, { 291.51, 291.63 }, { 291.63, 291.51 },
                { 306, 291 }, { 291, 306 } } } },
        { 10, 12,
            { { { 0.87, 0.83 }, { 0.83, 0.87 }, { 0.87, 0.83 }, { 0.83, 0.87 }, { 10, 0 },
                { 0, 10 } } } },
        // A half cent rounds away from zero.
        { 100.5, 4,
            { { { 25.14, 25.12 }, { 25.12, 25.14 }, { 25.11, 25.13 }, { 25.13, 25.11 },
                { 25.5, 25 }, { 25, 25.5 } } } },
        // Binary fractions do not leak into cents: 8.20 is 820 cents, which 2 divides.
        { 8.20, 2,
            { { { 4.10, 4.10 }, { 4.10, 4.10 }, { 4.10, 4.10 }, { 4.10, 4.10 }, { 4.10, 4.10 },
                { 4.10, 4.10 } } } },
        { 1024.60, 2,
            { { { 512.30, 512.30 }, { 512.30, 512.30 }, { 512.30, 512.30 }, { 512.30, 512.30 },
                { 512.30, 512.30 }, { 512.30, 512.30 } } } },
    };
    for (const SplitRow &row : rows) {
        for (std::size_t r = 0; r < kLeftRules.size(); ++r) {
            // The second amount of the pair is not always the remainder: under "last" 5000 over 12
            // gives 416.66 for the periods before the last and 416.74 for the last.
            const auto split = getInstallmentLeftValue(row.total, row.count, kLeftRules[r]);
            ASSERT_TRUE(split.has_value());
            EXPECT_DOUBLE_EQ(split->first, row.expected[r].first)
                << row.total << " / " << row.count << " " << kLeftRules[r].toStdString();
            EXPECT_DOUBLE_EQ(split->second, row.expected[r].second)
                << row.total << " / " << row.count << " " << kLeftRules[r].toStdString();
            // The periods always add up to the total (even rules put the odd period first).
            const qint64 single = std::llround((r % 2 == 0 ? split->first : split->second) * 100);
            // The amount that all periods but one share: the second of the pair when the odd
            // period comes first, otherwise the first.
            const qint64 repeated = std::llround((r % 2 == 0 ? split->second : split->first) * 100);
            // For 1000 over 3 under "first" this is 33334 + 33333 * 2 = 100000 cents. Working in
            // whole cents keeps the check free of the errors a sum of doubles would bring.
            const qint64 sum = single + repeated * (row.count - 1);
            EXPECT_EQ(sum, std::llround(row.total * 100)) << kLeftRules[r].toStdString();
        }
    }
}

// Two kinds of bad input, two answers: an unknown rule gives a pair of zeros, while a count below
// one gives no pair at all. Callers have to tell these apart.
TEST(InstallmentSplit, UnknownRulesAndCountsBelowOne)
{
    EXPECT_EQ(getInstallmentLeftValue(100, 6, u"odd"_s), (InstallmentSplit { 0, 0 }));
    // An even split does not need a rule.
    EXPECT_EQ(getInstallmentLeftValue(150, 4, u"odd"_s), (InstallmentSplit { 37.5, 37.5 }));
    // No value for 0, where there is nothing to divide by, nor for a negative count.
    EXPECT_FALSE(getInstallmentLeftValue(100, 0, u"first"_s).has_value());
    EXPECT_FALSE(getInstallmentLeftValue(100, -3, u"first"_s).has_value());
}

// Follows one plan of 1000 with interest of 100 over 3 periods through both rules into complete
// bills.
TEST_F(InstallmentPlanTest, WorkedPlanUnderSeveralRulePairs)
{
    // The descriptions as the Chinese display writes them.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    const qint64 start = localSeconds(2024, 1, 31, 10, 30);
    // February has no day 31, so period 2 falls on the 29th, and March returns to the 31st: each
    // day is worked out from the start, not from the period before. Only the first period keeps
    // 10:30; the others are at 00:00.
    const std::vector<qint64> times { start, localSeconds(2024, 2, 29), localSeconds(2024, 3, 31) };

    // A pair of rules, then the money and the description expected for each of the three periods.
    struct Case
    {
        QString left;
        QString fee;
        std::array<double, 3> money;
        std::array<QString, 3> desc;
    };
    // With the "ave" fee rule the interest is split by the principal's rule: under "first" period
    // 1 pays 333.34 + 33.34 = 366.68, under "rnd" the larger parts come last. The "first" and
    // "last" fee rules put the whole 100 into one period, as in 333.33 + 100 = 433.33. That is
    // also why the unknown principal rule empties the interest too, while an unknown fee rule
    // drops only the interest.
    const std::vector<Case> cases {
        { u"first"_s, u"ave"_s, { 366.68, 366.66, 366.66 },
            { u"本金 333.34 + 利息 33.34"_s, u"本金 333.33 + 利息 33.33"_s,
                u"本金 333.33 + 利息 33.33"_s } },
        { u"last"_s, u"first"_s, { 433.33, 333.33, 333.34 },
            { u"本金 333.33 + 利息 100.00"_s, u"本金 333.33"_s, u"本金 333.34"_s } },
        { u"intf"_s, u"last"_s, { 334, 333, 433 },
            { u"本金 334.00"_s, u"本金 333.00"_s, u"本金 333.00 + 利息 100.00"_s } },
        { u"rnd"_s, u"ave"_s, { 366.66, 366.66, 366.68 },
            { u"本金 333.33 + 利息 33.33"_s, u"本金 333.33 + 利息 33.33"_s,
                u"本金 333.34 + 利息 33.34"_s } },
        // Unknown rules give empty periods, not a failure.
        { u"odd"_s, u"ave"_s, { 0, 0, 0 }, { QString(), QString(), QString() } },
        { u"first"_s, u"none"_s, { 333.34, 333.33, 333.33 },
            { u"本金 333.34"_s, u"本金 333.33"_s, u"本金 333.33"_s } },
    };
    Category category;
    category.id = 77;
    category.name = u"Phone"_s;
    for (const Case &c : cases) {
        // A new plan for each case, so no rule or amount is carried over from the one before.
        Installment plan = planOf(1000, 3, 100, c.left, c.fee, start);
        plan.data->category = category;
        plan.data->remark = u"iPhone"_s;
        const QList<Bill> bills = generatePlanBills(plan);
        ASSERT_EQ(bills.size(), 3) << c.left.toStdString();
        for (int i = 0; i < 3; ++i) {
            const Bill &bill = bills[i];
            const std::string where = c.left.toStdString() + "/" + c.fee.toStdString() + " period "
                + std::to_string(i + 1);
            // The times are the same in every case: the rules move money between periods, never
            // days.
            EXPECT_EQ(bill.time, times[i]) << where;
            EXPECT_DOUBLE_EQ(bill.money, c.money[i]) << where;
            EXPECT_EQ(bill.descinfo, c.desc[i]) << where;
            EXPECT_EQ(bill.type, Bill::kTypeSpend);
            EXPECT_EQ(bill.cateid, 77);
            EXPECT_EQ(bill.remark, u"iPhone"_s);
        }
    }
}

// Covers the parts a bill can lack. A part that is zero is left out of the description, and a
// period with neither part still has its bill, with money 0 and no text.
TEST_F(InstallmentPlanTest, InterestOnlyPeriodsAndNoCategory)
{
    // No principal at all, and the whole interest of 50 in the last of two periods.
    Installment plan = planOf(0, 2, 50, u"first"_s, u"last"_s, localSeconds(2024, 5, 1, 9));
    const QList<Bill> bills = generatePlanBills(plan);
    ASSERT_EQ(bills.size(), 2);
    EXPECT_DOUBLE_EQ(bills[0].money, 0);
    EXPECT_TRUE(bills[0].descinfo.isEmpty());
    EXPECT_EQ(bills[1].descinfo, u"Interest 50.00"_s);
    // -1 stands for no category in the bill, as planOf() sets none on the plan.
    EXPECT_EQ(bills[1].cateid, -1);

    // The description is in the display language: no Chinese word in English.
    const Bill both = generatePlanBill(0, std::nullopt, QString(), 500, 8.37, std::nullopt);
    EXPECT_EQ(both.descinfo, u"Principal 500.00 + Interest 8.37"_s);
    // From here on the texts are Chinese. The bill made above keeps its English text, so the check
    // builds a new one.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    EXPECT_EQ(generatePlanBill(0, std::nullopt, QString(), 500, 8.37, std::nullopt).descinfo,
        u"本金 500.00 + 利息 8.37"_s);
}

// The preview shows at most 120 periods, but the amounts are still worked out over the plan's full
// count. Splitting only over the periods shown would change each amount.
TEST_F(InstallmentPlanTest, PreviewStopsAt120PeriodsAndNothingBelowOne)
{
    const qint64 start = localSeconds(2024, 1, 15, 8);
    Installment full = planOf(1200.05, 120, 7, u"last"_s, u"last"_s, start);
    const QList<Bill> all = generatePlanBills(full);
    ASSERT_EQ(all.size(), 120);
    // 119 periods of 10.00, then a last one of 10.05 with the interest of 7.00: 119000 + 1005 +
    // 700 cents.
    EXPECT_EQ(centsOf(all), 120705);
    // Period 120 is 119 months after January 2024, which is December 2033.
    EXPECT_EQ(all.last().time, localSeconds(2033, 12, 15));

    // Period 121 carries the remainder and the interest: neither shows.
    Installment longer = planOf(1210.05, 121, 7, u"last"_s, u"last"_s, start);
    const QList<Bill> shown = generatePlanBills(longer);
    ASSERT_EQ(shown.size(), 120);
    // 1210.05 over 121 is also 10.00 a period with 10.05 at the end. The 120 bills shown are all
    // plain ones, so they make 1200.00 and fall short of the plan's total.
    EXPECT_EQ(centsOf(shown), 120000);

    // Such counts give an empty list, which callers can walk through without a check of their own.
    for (int count : { 0, -3 }) {
        Installment broken = planOf(1000, count, 10, u"first"_s, u"ave"_s, start);
        EXPECT_TRUE(generatePlanBills(broken).isEmpty()) << count;
    }
}

// The next period is the first one strictly after now. Those after the first count from 00:00, so
// a plan of day 15 seen on 15 May at 08:00 moves on to 15 June, although it was started at 09:00.
TEST_F(InstallmentPlanTest, NextPeriodDate)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        QDateTime now;
        QDateTime expected;
    };
    const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // In the rows of day 31 the day is shortened for each month by itself: 30 April, then 31 May
    // again, and 29 February in a leap year.
    const std::vector<Case> cases {
        { "day 15 seen on the 10th", at(2024, 1, 15, 9), at(2024, 5, 10, 12), at(2024, 5, 15) },
        { "day 15 seen on the 15th", at(2024, 1, 15, 9), at(2024, 5, 15, 8), at(2024, 6, 15) },
        { "day 15 seen on the 20th", at(2024, 1, 15, 9), at(2024, 5, 20), at(2024, 6, 15) },
        { "day 15 in December", at(2024, 1, 15, 9), at(2024, 12, 20), at(2025, 1, 15) },
        { "day 31 on 1 April", at(2024, 1, 31), at(2024, 4, 1), at(2024, 4, 30) },
        { "day 31 on 30 April: due today", at(2024, 1, 31), at(2024, 4, 30, 18), at(2024, 5, 31) },
        { "day 31 in February of a leap year", at(2024, 1, 31), at(2024, 2, 3), at(2024, 2, 29) },
        { "day 31 on 31 March", at(2024, 1, 31), at(2024, 3, 31), at(2024, 4, 30) },
        { "start ahead: the start itself", at(2024, 6, 20, 10, 30), at(2024, 5, 15),
            at(2024, 6, 20, 10, 30) },
    };
    for (const Case &c : cases) {
        // The 24 periods reach past each of these moments, so each row has a next period; plans
        // that run out are in the table test below.
        EXPECT_EQ(getInstallmentNextRepeatDate(c.start.toSecsSinceEpoch(), c.now, 24), c.expected)
            << c.name;
    }
}

// Plans started on the 28th to the 31st seen on the last day of short months, at and after
// 00:00 (the time of every period but the first) and before and after the start's own time on
// its day; plans whose last period has come. The table was computed apart from this code, by
// plain calendar arithmetic in Python:
//
//     def period(start, i):  # the start, then day min(start.day, month length) at 00:00
//         if i == 0: return start
//         y, m = divmod(start.year * 12 + start.month - 1 + i, 12)
//         return datetime(y, m + 1, min(start.day, monthrange(y, m + 1)[1]))
//     def next_period(start, now, n):  # the first of the n periods after now, else None
//         return next((p for p in map(partial(period, start), range(n)) if p > now), None)
TEST_F(InstallmentPlanTest, NextPeriodDateAgainstACalendarTable)
{
    // A date and time as plain numbers, so that the table can be written compactly; local() turns
    // it into local time in the fixture's zone.
    struct Moment
    {
        int y = 0, m = 0, d = 0, h = 0, min = 0;
        QDateTime local() const { return QDateTime(QDate(y, m, d), QTime(h, min)); }
    };
    struct Row
    {
        Moment start;
        Moment now;
        int periods;
        Moment next; // kNone: no period left
    };
    // All zeros, and the year 0 is what the loop takes as "no next period".
    constexpr Moment kNone {};
    // First starts on the 28th to the 31st of January 2024, seen at both ends of the last day of a
    // short month; then starts in 2023, where February has 28 days; then the start's own day, an
    // hour before and an hour after its time; last, plans of 6 periods and of 1 near their end.
    // The six from 31 January end on 30 June, so at 00:00 of that day nothing is left, as the next
    // one has to be later than now.
    const Row rows[] = {
        { { 2024, 1, 28, 10, 30 }, { 2024, 2, 29, 0, 0 }, 24, { 2024, 3, 28, 0, 0 } },
        { { 2024, 1, 28, 10, 30 }, { 2024, 2, 29, 23, 59 }, 24, { 2024, 3, 28, 0, 0 } },
        { { 2024, 1, 28, 10, 30 }, { 2024, 4, 30, 0, 0 }, 24, { 2024, 5, 28, 0, 0 } },
        { { 2024, 1, 28, 10, 30 }, { 2024, 4, 30, 23, 59 }, 24, { 2024, 5, 28, 0, 0 } },
        { { 2024, 1, 28, 10, 30 }, { 2024, 11, 30, 0, 0 }, 24, { 2024, 12, 28, 0, 0 } },
        { { 2024, 1, 28, 10, 30 }, { 2024, 11, 30, 23, 59 }, 24, { 2024, 12, 28, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 2, 29, 0, 0 }, 24, { 2024, 3, 29, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 2, 29, 23, 59 }, 24, { 2024, 3, 29, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 4, 30, 0, 0 }, 24, { 2024, 5, 29, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 4, 30, 23, 59 }, 24, { 2024, 5, 29, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 11, 30, 0, 0 }, 24, { 2024, 12, 29, 0, 0 } },
        { { 2024, 1, 29, 10, 30 }, { 2024, 11, 30, 23, 59 }, 24, { 2024, 12, 29, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 2, 29, 0, 0 }, 24, { 2024, 3, 30, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 2, 29, 23, 59 }, 24, { 2024, 3, 30, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 4, 30, 0, 0 }, 24, { 2024, 5, 30, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 4, 30, 23, 59 }, 24, { 2024, 5, 30, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 11, 30, 0, 0 }, 24, { 2024, 12, 30, 0, 0 } },
        { { 2024, 1, 30, 10, 30 }, { 2024, 11, 30, 23, 59 }, 24, { 2024, 12, 30, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 2, 29, 0, 0 }, 24, { 2024, 3, 31, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 2, 29, 23, 59 }, 24, { 2024, 3, 31, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 4, 30, 0, 0 }, 24, { 2024, 5, 31, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 4, 30, 23, 59 }, 24, { 2024, 5, 31, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 11, 30, 0, 0 }, 24, { 2024, 12, 31, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 11, 30, 23, 59 }, 24, { 2024, 12, 31, 0, 0 } },
        { { 2023, 1, 29, 10, 30 }, { 2023, 2, 28, 0, 0 }, 24, { 2023, 3, 29, 0, 0 } },
        { { 2023, 1, 29, 10, 30 }, { 2024, 4, 30, 15, 0 }, 24, { 2024, 5, 29, 0, 0 } },
        { { 2023, 1, 31, 10, 30 }, { 2023, 2, 28, 0, 0 }, 24, { 2023, 3, 31, 0, 0 } },
        { { 2023, 1, 31, 10, 30 }, { 2024, 4, 30, 15, 0 }, 24, { 2024, 5, 31, 0, 0 } },
        { { 2023, 12, 31, 10, 30 }, { 2024, 2, 29, 0, 0 }, 24, { 2024, 3, 31, 0, 0 } },
        { { 2023, 12, 31, 10, 30 }, { 2024, 4, 30, 15, 0 }, 24, { 2024, 5, 31, 0, 0 } },
        { { 2024, 2, 29, 10, 30 }, { 2024, 2, 29, 9, 30 }, 12, { 2024, 2, 29, 10, 30 } },
        { { 2024, 2, 29, 10, 30 }, { 2024, 2, 29, 11, 30 }, 12, { 2024, 3, 29, 0, 0 } },
        { { 2024, 4, 30, 10, 30 }, { 2024, 4, 30, 9, 30 }, 12, { 2024, 4, 30, 10, 30 } },
        { { 2024, 4, 30, 10, 30 }, { 2024, 4, 30, 11, 30 }, 12, { 2024, 5, 30, 0, 0 } },
        { { 2023, 2, 28, 10, 30 }, { 2023, 2, 28, 9, 30 }, 12, { 2023, 2, 28, 10, 30 } },
        { { 2023, 2, 28, 10, 30 }, { 2023, 2, 28, 11, 30 }, 12, { 2023, 3, 28, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 5, 31, 15, 0 }, 6, { 2024, 6, 30, 0, 0 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 6, 30, 0, 0 }, 6, kNone },
        { { 2024, 1, 31, 10, 30 }, { 2024, 6, 30, 15, 0 }, 6, kNone },
        { { 2024, 1, 31, 10, 30 }, { 2024, 8, 31, 8, 0 }, 6, kNone },
        { { 2024, 1, 31, 10, 30 }, { 2024, 1, 31, 9, 0 }, 1, { 2024, 1, 31, 10, 30 } },
        { { 2024, 1, 31, 10, 30 }, { 2024, 1, 31, 11, 0 }, 1, kNone },
    };
    for (const Row &row : rows) {
        const std::optional<QDateTime> next = getInstallmentNextRepeatDate(
            row.start.local().toSecsSinceEpoch(), row.now.local(), row.periods);
        // Turns the year 0 into an empty optional, so one comparison covers both a wrong date and
        // a date where none was due.
        const std::optional<QDateTime> expected
            = row.next.y ? std::optional<QDateTime>(row.next.local()) : std::nullopt;
        EXPECT_EQ(next, expected) << "start " << row.start.local().toString().toStdString()
                                  << ", seen " << row.now.local().toString().toStdString()
                                  << ", periods " << row.periods;
    }
}

// A period counts as executed once its day is over, whatever the hour: one of yesterday at 20:00
// counts, one of today at 09:00 does not.
TEST_F(InstallmentPlanTest, ExecutedPeriodsAreThePeriodsBeforeToday)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        std::optional<int> total;
        int expected;
        // The day used by the rows that do not give one of their own.
        QDateTime today = QDateTime(QDate(2024, 3, 31), QTime(15, 0));
    };
    const auto at
        = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    // From 28 February, seen on 29 March, the periods of 28 February and 28 March are over, which
    // makes 2; from 29 February the second falls on today, which leaves 1. From 15 March 2023 to
    // 31 March 2024 there are 13, both ends of the year included. The count of periods caps this
    // at 6, but neither a missing count nor 0 does.
    const std::vector<Case> cases {
        { "start today", at(2024, 3, 31, 9), std::nullopt, 0 },
        { "start yesterday", at(2024, 3, 30, 20), std::nullopt, 1 },
        { "start ahead", at(2024, 4, 2), std::nullopt, 0 },
        { "one month ago", at(2024, 2, 29), std::nullopt, 1, at(2024, 3, 29, 10) },
        { "one month and a day ago", at(2024, 2, 28), std::nullopt, 2, at(2024, 3, 29, 10) },
        // Period 2 is 1 April: one period, not two.
        { "1 March seen on 31 March", at(2024, 3, 1, 12), std::nullopt, 1 },
        { "day 31 through the short months", at(2023, 12, 31), std::nullopt, 2,
            at(2024, 2, 29, 23) },
        { "day 31 after the clamped day", at(2023, 12, 31), std::nullopt, 3, at(2024, 3, 1) },
        { "a year ago", at(2023, 3, 15), std::nullopt, 13 },
        { "capped at the periods", at(2023, 3, 15), 6, 6 },
        { "a count of 0 does not cap", at(2023, 3, 15), 0, 13 },
    };
    for (const Case &c : cases) {
        // getInstallmentExecutedCount() takes no moment as an argument and reads the current time
        // itself, so the clock is set for each row.
        FakeClock clock(c.today.toMSecsSinceEpoch());
        EXPECT_EQ(getInstallmentExecutedCount(c.start.toSecsSinceEpoch(), c.total), c.expected)
            << c.name;
    }
    FakeClock clock;
    // Without a start there is nothing to count, so the answer is 0 whatever the clock says.
    EXPECT_EQ(getInstallmentExecutedCount(std::nullopt, 12), 0);
}

// A period that falls on today is due today: the plan sheet shows it past and the next date is
// the period after it, while the executed periods (what the wizard sends as the plan's booked
// count) leave it out, so that the server books it with the plan. The three agree: the sheet's
// past rows are the executed periods plus the one due today, and the next date is the first row
// still ahead.
TEST_F(InstallmentPlanTest, APeriodOnTodayIsDueTodayInTheSheetTheCountAndTheNextDate)
{
    // The expected values of all three views of one plan: the rows already past, the executed
    // count and the next date.
    struct Case
    {
        const char *name;
        qint64 start;
        int periods;
        int pastRows; // the sheet's rows at or before now (its hint-coloured numbers)
        int executed;
        std::optional<QDateTime> next; // none: no period left
    };
    const auto at
        = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    // 15:00, so that today has room for a period already past (00:00) and for one still to come
    // (18:00).
    const QDateTime now = at(2024, 5, 15, 15);
    // From 15 January the periods up to 15 May make 5 past rows, and without the one of today 4
    // executed. With only 5 periods the last is due today and no next date is left. A start at
    // 18:00 today is neither past nor executed, and is itself the next date.
    const std::vector<Case> cases {
        { "start today", localSeconds(2024, 5, 15), 12, 1, 0, at(2024, 6, 15) },
        { "start yesterday", localSeconds(2024, 5, 14), 12, 1, 1, at(2024, 6, 14) },
        { "start tomorrow", localSeconds(2024, 5, 16), 12, 0, 0, at(2024, 5, 16) },
        { "started months ago on today's day", localSeconds(2024, 1, 15, 9), 12, 5, 4,
            at(2024, 6, 15) },
        { "the last period today", localSeconds(2024, 1, 15), 5, 5, 4, std::nullopt },
        { "start later today", localSeconds(2024, 5, 15, 18), 12, 0, 0, at(2024, 5, 15, 18) },
    };
    // Set to the same moment as `now`: the executed count reads the clock while the next date gets
    // `now` as an argument, and the three can agree only on one moment.
    FakeClock clock(now.toMSecsSinceEpoch());
    for (const Case &c : cases) {
        const Installment plan = planOf(1200, c.periods, 0, u"first"_s, u"ave"_s, c.start);
        const QList<Bill> bills = generatePlanBills(plan);
        int pastRows = 0;
        int dueToday = 0;
        for (const Bill &bill : bills) {
            // Bill times are in seconds and the clock is in milliseconds. A bill exactly at this
            // second counts as past, which matches a next date strictly after now.
            if (bill.time > clock.wallMs() / 1000)
                continue; // ahead: the accent colour
            ++pastRows;
            // Reached only by rows already past, so a start later today is not counted as due.
            dueToday += localDateTime(bill.time).date() == now.date() ? 1 : 0;
        }
        const int executed = getInstallmentExecutedCount(c.start, c.periods);
        const std::optional<QDateTime> next = getInstallmentNextRepeatDate(c.start, now, c.periods);
        EXPECT_EQ(pastRows, c.pastRows) << c.name;
        EXPECT_EQ(executed, c.executed) << c.name;
        EXPECT_EQ(next, c.next) << c.name;
        // The rule that ties the sheet to the count: for the plan from 15 January, 5 = 4 + 1.
        EXPECT_EQ(pastRows, executed + dueToday) << c.name;
        // A next date exists exactly as long as some row is still ahead.
        EXPECT_EQ(next.has_value(), pastRows < bills.size()) << c.name;
        if (next) {
            EXPECT_GT(*next, now) << c.name;
            // The bills are in order of time, so the number of past rows is also the index of the
            // first row ahead.
            EXPECT_EQ(secondsOf(*next), bills[pastRows].time) << c.name;
        }
    }
}

// The tips put the split into words, and the wording follows the place of the odd period: first,
// last or none.
TEST_F(InstallmentPlanTest, TipsSayHowEachPeriodPays)
{
    struct Case
    {
        const char *name;
        QString actual;
        QString expected;
    };
    // The texts are made while this list is built, in English. 416.67 eleven times leaves 416.63
    // of 5000 for the last period. An unknown rule shows "--", while a zero amount or no periods
    // give an empty text, so no tip at all. With "ave" the interest tip needs the principal's rule
    // as well: 100 over 3 under "intf" is 34 and twice 33.
    const std::vector<Case> cases {
        { "principal, first", installmentPrincipalTip(5000, 12, u"first"_s),
            u"Principal Deducted in First Installment 416.74, and then principal deducted in "
            "each subsequent period 416.66"_s },
        { "principal, rnd", installmentPrincipalTip(5000, 12, u"rnd"_s),
            u"Principal Deducted in Each Period 416.67, and principal deducted in the last "
            "installment 416.63"_s },
        { "principal, even", installmentPrincipalTip(1200, 12, u"intl"_s),
            u"Principal Deducted Each Period 100.00"_s },
        { "principal, unknown rule", installmentPrincipalTip(5000, 12, u"odd"_s), u"--"_s },
        { "principal, no periods", installmentPrincipalTip(5000, 0, u"first"_s), QString() },
        { "principal, zero", installmentPrincipalTip(0, 12, u"first"_s), QString() },
        { "interest first", installmentInterestTip(120, 12, u"first"_s, u"last"_s),
            u"Interest Deducted from First Installment 120.00, and then no interest in each "
            "subsequent period"_s },
        { "interest last", installmentInterestTip(120, 12, u"last"_s, u"first"_s),
            u"Interest Deducted from Last Installment, and then no interest in each subsequent "
            "period 120.00"_s },
        { "interest ave, even", installmentInterestTip(120, 12, u"ave"_s, u"first"_s),
            u"Interest Deducted Each Period 10.00"_s },
        { "interest ave, intf", installmentInterestTip(100, 3, u"ave"_s, u"intf"_s),
            u"Interest Deducted in First Installment 34.00, and then interest deducted in each "
            "subsequent period 33.00"_s },
        { "interest ave, last", installmentInterestTip(100, 3, u"ave"_s, u"last"_s),
            u"Interest Deducted in Each Period 33.33, and interest deducted in the last "
            "installment 33.34"_s },
        { "interest, unknown rule", installmentInterestTip(100, 3, u"odd"_s, u"last"_s), u"--"_s },
        { "interest, none", installmentInterestTip(0, 3, u"ave"_s, u"last"_s), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // The tips look up the language when they are called, so the calls below give Chinese while
    // the list above stays English.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    EXPECT_EQ(installmentInterestTip(120, 12, u"last"_s, u"first"_s),
        u"从最后一期扣除利息，后续每期将再无利息 120.00"_s);
    // The amounts are the same as in the English tip for this plan; only the words around them
    // change.
    EXPECT_EQ(installmentPrincipalTip(5000, 12, u"first"_s),
        u"首期扣除本金 416.74，后续每期扣除本金 416.66"_s);
}
