/*
 * Checks the models behind the statistics charts: scales, axis labels, positions, rod looks and
 * tooltips, all computed without drawing. Small builders make day, month and year entries, which
 * the tests put in a series and pass to a build function with a chart kind and, for days and
 * months, a date filter; the returned model is then read by position index. An entry marked as
 * average travels in the same series but gets no position of its own. Tests that read tooltips run
 * on a fixture that sets the language to English and puts the former one back.
 */
#include "base/intl/display_language.h"
#include "base/records/book_config.h"
#include "base/statistics/single_stat_chart_model.h"
#include "base/statistics/stat_chart_model.h"

#include "support/fake_money_settings.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"

#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using ChartTestSeries = QList<std::shared_ptr<TimeGroupStat>>;

// The time may be any moment of the day: the model places the entry by its calendar day. Averages
// pass -1, as they belong to no day.
std::shared_ptr<TimeGroupStat> chartDay(qint64 time, double spend, double income = 0)
{
    auto d = std::make_shared<DayStat>();
    d->time = time;
    d->statSet.addPureSpend(spend);
    d->statSet.addPureIncome(income);
    return d;
}

// Months count from 1, while the model's positions count from 0, so month 5 is read back at index
// 4. An average passes -1.
std::shared_ptr<TimeGroupStat> chartMonth(int month, double spend, double income = 0)
{
    auto m = std::make_shared<MonthStat>();
    m->month = month;
    m->statSet.addPureSpend(spend);
    m->statSet.addPureIncome(income);
    return m;
}

// Marks the entry it is given and returns the same pointer, so no copy is made; pass a freshly
// built entry, not one also used as a normal position.
std::shared_ptr<TimeGroupStat> chartAverage(std::shared_ptr<TimeGroupStat> entry)
{
    entry->isAverage = true;
    return entry;
}

std::shared_ptr<TimeGroupStat> chartYear(int year, double spend)
{
    auto y = std::make_shared<YearStat>();
    y->year = year;
    y->statSet.addPureSpend(spend);
    return y;
}

// Keeps the order and drops the blanks. Label lists hold one slot per position, blank where
// nothing is drawn, so this shows which labels a user would see.
QStringList shownLabels(const QStringList &labels)
{
    QStringList out;
    for (const QString &label : labels)
        if (!label.isEmpty())
            out << label;
    return out;
}

// English texts and the user's money switches while a test runs.
class StatChartText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language must be read before it is changed, or TearDown would put English back and
        // later tests would run with it.
        previous_ = languageProvider().get();
        languageProvider().set(QLocale(QLocale::English));
    }
    void TearDown() override { languageProvider().set(previous_); }

    FakeMoneySettings money;

private:
    QLocale previous_;
};

} // namespace

// The interval is the whole span, from the minimum to the raised top, divided by five, or by four
// for month lines. With -30 to 105 and a headroom of 5 the top is 110 and the step (110 + 30) / 5
// = 28; without headroom it is 135 / 5 = 27.
TEST(StatChartScale, PerKindAndFamily)
{
    const struct
    {
        const char *name;
        double min, max;
        ChartFamily family;
        int kind;
        int headroom;
        double top, interval;
    } cases[] = {
        { "expense bars", 0, 105, ChartFamily::MonthBar, 0, 5, 110, 22 },
        { "day bars raise the balance too", -30, 105, ChartFamily::DayBar, -1, 5, 110, 28 },
        { "month balance has no headroom", -30, 105, ChartFamily::MonthBar, -2, 0, 105, 27 },
        { "year balance has no headroom", -30, 105, ChartFamily::YearBar, -2, 0, 105, 27 },
        { "all zero", 0, 0, ChartFamily::MonthBar, 0, 0, 0, 0 },
        { "below 20 no raise", 0, 19.5, ChartFamily::DayBar, 0, 0, 19.5, 3.9 },
        { "day line, a fifth", 0, 200, ChartFamily::DayLine, 0, 0, 200, 40 },
        { "month line, a quarter", -100, 200, ChartFamily::MonthLine, -2, 0, 200, 75 },
        { "month balance bars", -100, 200, ChartFamily::MonthBar, -2, 0, 200, 60 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChartScale s = chartScale(c.min, c.max, c.family, c.kind);
        EXPECT_EQ(s.headroom, c.headroom);
        EXPECT_DOUBLE_EQ(s.topValue, c.top);
        EXPECT_DOUBLE_EQ(s.interval, c.interval);
    }
}

// A touched rod grows by the headroom but never above the series maximum. With a maximum of 100
// and a headroom of 5, a touched 40 is drawn at 45, a touched 100 stays at 100 and a touched empty
// month rises from 0 to 5.
TEST_F(StatChartText, RodsAndTooltipsWithAndWithoutTouch)
{
    // Kind 0 month bars: May 40, June 100 (the maximum), July nothing.
    const StatChartModel chart = buildMonthChartModel(DateFilter::newYearFilter(2024),
        ChartTestSeries { chartMonth(5, 40), chartMonth(6, 100) }, chart_kind::kExpense, true);
    ASSERT_EQ(chart.positions.size(), 12);
    EXPECT_EQ(chart.scale.headroom, 5);
    EXPECT_DOUBLE_EQ(chart.scale.topValue, 105);
    const struct
    {
        const char *name;
        // Both are position indexes, so 4 is May; a touched value of -1 means that no rod is
        // touched.
        int group, touched;
        double height;
        bool darker, faint;
    } cases[] = {
        { "raised when touched", 4, 4, 45, true, false },
        { "plain when another is touched", 4, 5, 40, false, false },
        { "the maximum keeps its height", 5, 5, 100, true, false },
        { "an empty month is faint", 6, -1, 0, false, true },
        { "an empty month touched shows a stub", 6, 6, 5, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<RodLook> rods = chart.rods(c.group, c.touched);
        ASSERT_EQ(rods.size(), 1);
        EXPECT_DOUBLE_EQ(rods[0].height, c.height);
        EXPECT_EQ(rods[0].darker, c.darker);
        EXPECT_EQ(rods[0].faint, c.faint);
        EXPECT_EQ(rods[0].billType, 0);
    }
    // Tooltips read the series value, never the raised height.
    EXPECT_TRUE(chart.tooltip(4).endsWith(QStringLiteral("\nExpense 40.00")));
    EXPECT_TRUE(chart.tooltip(5).endsWith(QStringLiteral("\nExpense 100.00")));
    EXPECT_TRUE(chart.tooltip(6).endsWith(QStringLiteral("\nExpense 0.00")));
    // The rod at maximum - headroom rises to the maximum's height, yet each tooltip shows its
    // own value: the drawn height alone cannot tell the two apart.
    const StatChartModel edge = buildMonthChartModel(DateFilter::newYearFilter(2024),
        ChartTestSeries { chartMonth(1, 100), chartMonth(2, 95) }, chart_kind::kExpense, true);
    // February: 95 + 5 reaches 100, the same height as January's rod below, which is already at
    // the maximum.
    EXPECT_DOUBLE_EQ(edge.rods(1, 1)[0].height, 100);
    EXPECT_DOUBLE_EQ(edge.rods(0, 0)[0].height, 100);
    EXPECT_TRUE(edge.tooltip(1).endsWith(QStringLiteral("Expense 95.00")));
    EXPECT_TRUE(edge.tooltip(0).endsWith(QStringLiteral("Expense 100.00")));
}

TEST_F(StatChartText, BothKindsTooltipsAndLineOrder)
{
    const qint64 day = localSeconds(2024, 3, 5);
    const StatChartModel dayBars = buildDayChartModel(DateFilter::newMonthFilter(2024, 3), nullptr,
        ChartTestSeries { chartDay(day, 30, 100) }, chart_kind::kBoth, true);
    // Index 4 is 5 March, as positions start at the first day of the month.
    EXPECT_EQ(dayBars.tooltip(4), QStringLiteral("2024-03-05\nExpense 30.00\nIncome 100.00"));
    EXPECT_EQ(dayBars.rods(4, 4).size(), 2);
    // Expense comes first and income second, so the second rod carries bill type 1.
    EXPECT_EQ(dayBars.rods(4, 4)[1].billType, 1);

    // The same data as lines. The list passed to lineTooltip holds the touched series in the order
    // they are reported; the balance is income less expense, 100 - 30 = 70.
    const StatChartModel lines = buildDayChartModel(DateFilter::newMonthFilter(2024, 3), nullptr,
        ChartTestSeries { chartDay(day, 30, 100) }, chart_kind::kBoth, false);
    // The income point reported first still gives expense, income, then the balance.
    EXPECT_EQ(lines.lineTooltip(4, { 1, 0 }),
        QStringLiteral("2024-03-05\nExpense 30.00\nIncome 100.00\nBalance 70.00"));
    // With no touched point there is no tooltip at all, not even the date.
    EXPECT_TRUE(lines.lineTooltip(4, {}).isEmpty());
}

// Values are shortened by thousands, millions and billions, and a trailing .0 is dropped, so 2000
// reads 2K. A tiny negative such as -0.01 must read 0, without a minus sign.
TEST(StatChartLabels, LeftAxisCompactValues)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1500, "1.5K" },
        { 2000, "2K" },
        { -2500, "-2.5K" },
        { 2'500'000, "2.5M" },
        { 3'000'000'000, "3B" },
        { -0.01, "0" },
        { 22.5, "22.5" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(chartAxisLabel(c.value), QLatin1String(c.text)) << c.value;

    // The step is (105 + 30) / 5 = 27. Labels sit on its multiples inside the range, so -54 and
    // 108 are left out.
    const auto labels = leftAxisLabels(-30, 105, 27);
    // Anchored at 0 like the grid: -27, 0 (no text), 27, 54, 81.
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[0].second, QStringLiteral("-27"));
    EXPECT_DOUBLE_EQ(labels[1].first, 0);
    EXPECT_TRUE(labels[1].second.isEmpty());
    EXPECT_EQ(labels[4].second, QStringLiteral("81"));
    // A step of 0 must give an empty list; walking the range by it would never advance.
    EXPECT_TRUE(leftAxisLabels(0, 0, 0).isEmpty());

    // A range of cents (one bill of 0.30): one decimal would read 0.1, 0.1, 0.2, 0.2, 0.3.
    QStringList cents;
    // The top itself gets a label: 0.06 * 5 = 0.30 is the sixth entry, although neither number is
    // exact as a double.
    for (const auto &label : leftAxisLabels(0, 0.3, 0.06))
        cents << label.second;
    EXPECT_EQ(cents, (QStringList { "", "0.06", "0.12", "0.18", "0.24", "0.30" }));
    QStringList tenths;
    // Here one decimal is enough to tell the steps apart: 18.56 reads 18.6 and 37.12 reads 37.1.
    for (const auto &label : leftAxisLabels(0, 92.8, 18.56))
        tenths << label.second;
    EXPECT_EQ(tenths, (QStringList { "", "18.6", "37.1", "55.7", "74.2", "92.8" }));
    // Steps under a cent (a top of 0.0125 every 0.0025): two decimals read 0, 0.01, 0.01, 0.01.
    QStringList fine;
    for (const auto &label : leftAxisLabels(0, 0.0125, 0.0025))
        fine << label.second;
    ASSERT_EQ(fine.size(), 6);
    // A set drops duplicates, so six entries left means that no two labels read the same.
    EXPECT_EQ(QSet<QString>(fine.begin(), fine.end()).size(), 6) << fine.join(u' ').toStdString();
    EXPECT_EQ(fine[2], QStringLiteral("0.005"));
}

TEST(StatChartPositions, DaysOfAPeriod)
{
    // A 31-day month with bills on three days: 31 positions, 28 at 0, odd days labelled.
    const ChartTestSeries march { chartDay(localSeconds(2024, 3, 1, 9), 10),
        chartDay(localSeconds(2024, 3, 15, 20), 20), chartDay(localSeconds(2024, 3, 31, 23), 30),
        chartAverage(chartDay(-1, 200)) };
    const StatChartModel chart = buildDayChartModel(
        DateFilter::newMonthFilter(2024, 3), nullptr, march, chart_kind::kExpense, true);
    ASSERT_EQ(chart.positions.size(), 31);
    int zeros = 0;
    for (const QList<double> &row : chart.values)
        zeros += row.value(0) == 0;
    EXPECT_EQ(zeros, 28);
    EXPECT_DOUBLE_EQ(chart.values[14][0], 20);
    // The average takes part in the extremes but has no position.
    EXPECT_DOUBLE_EQ(chart.scale.maxValue, 200);
    EXPECT_EQ(chart.bottomLabels[0], QStringLiteral("01"));
    EXPECT_TRUE(chart.bottomLabels[1].isEmpty());
    EXPECT_EQ(chart.bottomLabels[30], QStringLiteral("31"));
    // The odd days from 01 to 31 make 16 labels.
    EXPECT_EQ(shownLabels(chart.bottomLabels).size(), 16);

    // A book month starting on the 10th runs from 10 March to 9 April.
    BookConfig config;
    // The 22 days from 10 to 31 March and the 9 days of April again make 31 positions. The bill of
    // 1 March now falls outside the period.
    config.setRangeValue(QStringLiteral("m10"));
    const StatChartModel shifted = buildDayChartModel(
        DateFilter::newMonthFilter(2024, 3), &config, march, chart_kind::kExpense, true);
    ASSERT_EQ(shifted.positions.size(), 31);
    EXPECT_DOUBLE_EQ(shifted.positions.first(), double(localSeconds(2024, 3, 10)));
    EXPECT_DOUBLE_EQ(shifted.positions.last(), double(localSeconds(2024, 4, 9)));
    // Labels follow the day of the month, not the index: the 10th is even and stays blank, the
    // 11th is shown.
    EXPECT_TRUE(shifted.bottomLabels[0].isEmpty());
    EXPECT_EQ(shifted.bottomLabels[1], QStringLiteral("11"));
    EXPECT_DOUBLE_EQ(shifted.values[5][0], 20); // 15 March

    // A custom range of ten days: ten positions, no bottom labels; absent series: bars at 0,
    // lines empty.
    DateFilter range;
    range.setTimeRangeFilter(QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 5, 10), QTime(23, 59, 59)));
    // No series at all (nullopt) is passed here, which is not the same as an empty list.
    const StatChartModel ten
        = buildDayChartModel(range, nullptr, std::nullopt, chart_kind::kIncome, true);
    EXPECT_EQ(ten.positions.size(), 10);
    EXPECT_TRUE(ten.bottomLabels.isEmpty());
    EXPECT_TRUE(
        buildDayChartModel(range, nullptr, std::nullopt, chart_kind::kIncome, false).isEmpty());
}

// Clocks in Berlin go back on 27 October 2024, so that day lasts 25 hours. Stepping by 86400
// seconds would put the next position at 23:00 on the 27th, giving that date twice and shifting
// the days after it.
TEST(StatChartPositions, OctoberUnderDaylightSaving)
{
    // The zone is set before the series is built, so that the entries and the model's positions
    // agree on local midnight.
    ScopedTimeZone berlin("Europe/Berlin");
    const ChartTestSeries october { chartDay(localSeconds(2024, 10, 27, 12), 27),
        chartDay(localSeconds(2024, 10, 28, 12), 28) };
    for (const bool bars : { true, false }) {
        const StatChartModel chart = buildDayChartModel(
            DateFilter::newMonthFilter(2024, 10), nullptr, october, chart_kind::kExpense, bars);
        ASSERT_EQ(chart.positions.size(), 31);
        EXPECT_DOUBLE_EQ(chart.positions[26], double(localSeconds(2024, 10, 27)));
        EXPECT_DOUBLE_EQ(chart.positions[27], double(localSeconds(2024, 10, 28)));
        EXPECT_DOUBLE_EQ(chart.values[26][0], 27);
        EXPECT_DOUBLE_EQ(chart.values[27][0], 28);
        EXPECT_EQ(chart.bottomLabels[30], QStringLiteral("31"));
        EXPECT_EQ(chart.positionTitles[27], QStringLiteral("2024-10-28"));
    }
}

TEST_F(StatChartText, MonthsAndYears)
{
    const StatChartModel march = buildMonthChartModel(DateFilter::newYearFilter(2024),
        ChartTestSeries { chartMonth(3, 500), chartAverage(chartMonth(-1, 42)) },
        chart_kind::kExpense, false);
    ASSERT_EQ(march.positions.size(), 12);
    EXPECT_DOUBLE_EQ(march.values[2][0], 500);
    // A month without an entry is a point at 0, not a gap in the line.
    EXPECT_DOUBLE_EQ(march.values[3][0], 0);
    EXPECT_EQ(march.bottomLabels.first(), QStringLiteral("1"));
    // Month lines use a quarter of the span: 500 / 4 = 125. The average of 42 does not change the
    // extremes.
    EXPECT_DOUBLE_EQ(march.scale.interval, 125);
    EXPECT_TRUE(buildMonthChartModel(DateFilter::newYearFilter(2024), ChartTestSeries {}, 0, true)
                    .isEmpty());

    // Expense above income every month, shown as balance: all rods below 0, top 0.
    const StatChartModel balance = buildMonthChartModel(DateFilter::newYearFilter(2024),
        ChartTestSeries { chartMonth(1, 300, 100), chartMonth(2, 50, 10) }, chart_kind::kBalance,
        true);
    // January gives 100 - 300 = -200 and February 10 - 50 = -40. The top stays at 0 so that the
    // rods hang from the zero line.
    EXPECT_DOUBLE_EQ(balance.scale.topValue, 0);
    EXPECT_DOUBLE_EQ(balance.scale.minValue, -200);
    EXPECT_EQ(balance.seriesBillTypes, (QList<int> { 5 }));

    // Years come in newest first and are laid out oldest first. In the second case 2022 is three
    // years after 2019 but only two positions on, so labelling every third position would miss it.
    const struct
    {
        QList<int> years;
        QStringList labels;
    } cases[] = {
        { { 2024, 2023, 2022, 2021, 2020, 2019, 2018 }, { "2018", "2021", "2024" } },
        { { 2022, 2021, 2019 }, { "2019", "2022" } },
    };
    for (const auto &c : cases) {
        ChartTestSeries years;
        for (const int y : c.years)
            years << chartYear(y, 10);
        years << chartAverage(chartYear(-1, 10));
        const StatChartModel chart = buildYearChartModel(years, chart_kind::kExpense);
        // The average year was added to the series but must not add a position.
        EXPECT_EQ(chart.positions.size(), c.years.size());
        EXPECT_EQ(shownLabels(chart.bottomLabels), c.labels);
    }
}

// The top lies above the largest value: a quarter above for days (80 gives 100) and a fifth above
// for months (500 gives 600).
TEST_F(StatChartText, SingleStatDaysMonthsAndKinds)
{
    std::vector<std::unique_ptr<AbsBillGroup>> none;
    const SingleStatBarModel february = buildSingleStatDayModel(0, 2025, 2, none);
    EXPECT_EQ(february.values.size(), 28);
    EXPECT_EQ(shownLabels(february.bottomLabels), (QStringList { "01", "14", "28" }));
    // Without any bills the largest value is taken as 1000, so the top is 1250 and the faint
    // backgrounds still have a height.
    EXPECT_DOUBLE_EQ(february.maxY, 1250);
    EXPECT_DOUBLE_EQ(february.backgrounds[0], 1000);
    // The model counts as empty although it holds 28 values, one for each day.
    EXPECT_TRUE(february.isEmpty());

    // A day whose bills add up to 0 draws a 0 bar without the faint background.
    std::vector<std::unique_ptr<AbsBillGroup>> days;
    // This group gets no amount: it stands for a day that has bills but a total of 0.
    days.push_back(std::make_unique<BillGroupDay>(localSeconds(2025, 3, 7, 10), false));
    days.push_back(std::make_unique<BillGroupDay>(localSeconds(2025, 3, 8, 10), false));
    days.back()->statSet.addPureSpend(80);
    const SingleStatBarModel march = buildSingleStatDayModel(0, 2025, 3, days);
    EXPECT_DOUBLE_EQ(march.backgrounds[6], 0);
    // 9 March has no group, so its background reaches the largest value, 80.
    EXPECT_DOUBLE_EQ(march.backgrounds[8], 80);
    EXPECT_DOUBLE_EQ(march.maxY, 100);
    // The last argument is an index: 7 is 8 March.
    EXPECT_EQ(march.dayTooltip(2025, 3, 7), QStringLiteral("2025-03-08\nExpense 80.00"));
    EXPECT_FALSE(march.isEmpty());

    std::vector<std::unique_ptr<AbsBillGroup>> months;
    months.push_back(std::make_unique<BillGroupMonth>(localSeconds(2025, 3, 2), QString()));
    months.back()->statSet.addPureSpend(500);
    const SingleStatBarModel year = buildSingleStatMonthModel(0, months);
    EXPECT_DOUBLE_EQ(year.maxY, 600);
    // Only March, at index 2, has a value to write; the other months stay blank.
    EXPECT_EQ(shownLabels(year.valueLabels).size(), 1);
    EXPECT_FALSE(year.valueLabels[2].isEmpty());
    EXPECT_DOUBLE_EQ(year.backgrounds[0], 500);
    EXPECT_DOUBLE_EQ(year.backgrounds[2], 0);

    // A given category decides the kind and hides the switch. Otherwise a single type present
    // decides it; with several, the current kind stays if it is among them, else expense is taken:
    // types 0 and 2 with current kind 1 give 0. With no types the current kind is kept.
    const struct
    {
        const char *name;
        std::optional<int> category;
        QList<int> types;
        int current, kind;
        bool offered;
    } kinds[] = {
        { "a category shows its type", 1, { 0, 1 }, 0, 1, false },
        { "expenses only", std::nullopt, { 0 }, 1, 0, false },
        { "incomes only", std::nullopt, { 1 }, 0, 1, false },
        { "both keep the choice", std::nullopt, { 0, 1 }, 1, 1, true },
        { "expense and transfer", std::nullopt, { 0, 2 }, 1, 0, true },
        { "nothing keeps the kind", std::nullopt, {}, 1, 1, false },
    };
    for (const auto &c : kinds) {
        SCOPED_TRACE(c.name);
        const SingleStatKindChoice choice = chooseSingleStatKind(c.category, c.types, c.current);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.offerSwitch, c.offered);
    }
    EXPECT_EQ(singleStatChartFor(DateFilter::newYearFilter(2025), true), SingleStatChart::Months);
    EXPECT_EQ(
        singleStatChartFor(DateFilter::newMonthFilter(2025, 2), false), SingleStatChart::Days);
    // A filter with neither year nor month set gets no bar chart, even with the second argument
    // true.
    EXPECT_EQ(singleStatChartFor(DateFilter(), true), SingleStatChart::None);
}
