#include "base/home/dashboard_rules.h"

#include "base/records/home_page_data_list.h"
#include "base/records/stat/time_group_stat.h"

#include "main_bill_list_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace dashboard;
using homelist::makeBill;

// The home data of `period` over bills of 10 spent and (on even ids) 4 earned.
HomePageDataList dataOf(const DateFilter &period, const QList<std::tuple<int, int, int>> &days)
{
    QList<Bill> bills;
    qint64 id = 1;
    for (const auto &[y, m, d] : days) {
        bills << makeBill(id, localSeconds(y, m, d, 12), 10);
        ++id;
        bills << makeBill(id, localSeconds(y, m, d, 13), 4, homelist::kBook, Bill::kTypeIncome);
        ++id;
    }
    HomePageDataList data(period);
    data.refresh(bills, period);
    return data;
}

// One bill on the 1st of each of `count` months going back from March 2024.
QList<std::tuple<int, int, int>> monthsBack(int count)
{
    QList<std::tuple<int, int, int>> out;
    QDate date(2024, 3, 1);
    for (int i = 0; i < count; ++i, date = date.addMonths(-1))
        out << std::tuple { date.year(), date.month(), 1 };
    return out;
}

TEST(DashboardRules, TheBarChartFollowsThePeriodAndTheNumberOfMonths)
{
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    const struct
    {
        const char *name;
        DateFilter period;
        QList<std::tuple<int, int, int>> days;
        BarChart chart;
    } cases[] = {
        { "month", DateFilter::create(2024, 3), { { 2024, 3, 5 } }, BarChart::Daily },
        { "month without bills", DateFilter::create(2024, 3), {}, BarChart::None },
        { "year", DateFilter::newYearFilter(2024), { { 2024, 2, 5 } }, BarChart::Monthly },
        { "custom range", range, { { 2024, 3, 5 } }, BarChart::None },
        { "all time, 24 months", DateFilter(), monthsBack(24), BarChart::AllTimeMonths },
        { "all time, 25 months", DateFilter(), monthsBack(25), BarChart::AllTimeYears },
        { "all time without bills", DateFilter(), {}, BarChart::None },
    };
    for (const auto &c : cases) {
        const HomePageDataList data = dataOf(c.period, c.days);
        EXPECT_EQ(barChartFor(data), c.chart) << c.name;
        const auto chart = buildDashboardChart(data, nullptr);
        EXPECT_EQ(chart.has_value(), c.chart != BarChart::None) << c.name;
    }

    // The day chart has a slot per day of March with both kinds side by side.
    const auto daily
        = buildDashboardChart(dataOf(DateFilter::create(2024, 3), { { 2024, 3, 5 } }), nullptr);
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->model.positions.size(), 31);
    EXPECT_EQ(daily->model.values.at(4), (QList<double> { 10, 4 }));
    EXPECT_EQ(daily->configs.barWidth, 5);
    EXPECT_EQ(daily->configs.aspectRatio, 3.5);
}

TEST(DashboardRules, AllTimeMonthsOfSeveralYearsTakeChronologicalSlots)
{
    // March 2023 and March 2024: two entries, one per year, not one March.
    const HomePageDataList data = dataOf(
        DateFilter(), { { 2024, 3, 9 }, { 2024, 3, 2 }, { 2023, 3, 20 }, { 2023, 3, 10 } });
    const AllTimeEntries entries = allTimeEntries(data);
    ASSERT_EQ(entries.months.size(), 2);
    EXPECT_EQ(entries.monthYears, (QList<int> { 2024, 2023 }));
    EXPECT_EQ(entries.years.size(), 2);
    EXPECT_EQ(entries.months.at(0)->statSet.totalSpend(), 20);

    const auto chart = buildDashboardChart(data, nullptr);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->kind, BarChart::AllTimeMonths);
    EXPECT_EQ(chart->model.bottomLabels, (QStringList { "2023-03", "2024-03" }));
    EXPECT_EQ(chart->model.values, (QList<QList<double>> { { 20, 8 }, { 20, 8 } }));

    // Different figures per year land in their own slot, oldest first.
    const HomePageDataList uneven = dataOf(
        DateFilter(), { { 2024, 3, 9 }, { 2023, 3, 20 }, { 2023, 3, 10 }, { 2023, 3, 1 } });
    EXPECT_EQ(buildDashboardChart(uneven, nullptr)->model.values,
        (QList<QList<double>> { { 30, 12 }, { 10, 4 } }));

    // Months of one year keep the month chart's slots 1 to 12.
    const auto oneYear
        = buildDashboardChart(dataOf(DateFilter(), { { 2024, 3, 9 }, { 2024, 1, 2 } }), nullptr);
    ASSERT_TRUE(oneYear);
    EXPECT_EQ(oneYear->model.positions.size(), 12);
    EXPECT_EQ(oneYear->model.values.at(2), (QList<double> { 10, 4 }));
    EXPECT_EQ(oneYear->model.values.at(0), (QList<double> { 10, 4 }));
}

TEST(DashboardRules, TheYearChartsBarsNarrowWithTheNumberOfYears)
{
    const struct
    {
        int years;
        double width;
        double spacing;
        double radius;
    } cases[] = { { 12, 12, 3, 3 }, { 13, 12, 2, 3 }, { 30, 12, 2, 3 }, { 31, 6, 1, 1.5 } };
    for (const auto &c : cases) {
        // One bill in each of two months of every year: more than 24 months, so the year chart.
        QList<std::tuple<int, int, int>> days;
        for (int y = 0; y < c.years; ++y)
            days << std::tuple { 2024 - y, 6, 1 } << std::tuple { 2024 - y, 1, 1 };
        const auto chart = buildDashboardChart(dataOf(DateFilter(), days), nullptr);
        ASSERT_TRUE(chart) << c.years;
        if (c.years * 2 > 24) {
            EXPECT_EQ(chart->kind, BarChart::AllTimeYears) << c.years;
            EXPECT_EQ(chart->model.positions.size(), c.years);
            EXPECT_EQ(chart->configs.barWidth, c.width) << c.years;
            EXPECT_EQ(chart->configs.groupSpacing, c.spacing) << c.years;
        }
        const ChartConfigs configs = yearChartConfigs(c.years);
        EXPECT_EQ(configs.barWidth, c.width) << c.years;
        EXPECT_EQ(configs.groupSpacing, c.spacing) << c.years;
        EXPECT_EQ(configs.cornerRadius, c.radius) << c.years;
        EXPECT_FALSE(configs.showValueAxis);
    }
}

} // namespace
