#pragma once

#include "base/records/filter/date_filter.h"
#include "base/records/stat/time_group_stat.h"
#include "base/statistics/stat_chart_model.h"
#include "base/statistics/year_chart_builder.h"

#include <QList>

#include <memory>
#include <optional>

class BookConfig;
class HomePageDataList;

// What the dashboard cards of the desktop home draw from the home data, without widgets.
namespace dashboard {

using Series = QList<std::shared_ptr<TimeGroupStat>>;

// Which bar chart the period gets: a month period the day chart, a year period the month
// chart, all time the month chart for up to 24 months with bills and the year chart beyond;
// a custom range (and a list without groups or bills) none.
enum class BarChart { None, Daily, Monthly, AllTimeMonths, AllTimeYears };

// The entries of all time, walked over the day groups newest first: a new year entry whenever a
// group's year differs from the previous group's, a new month entry whenever its year or month
// does; each group's totals are added to both current entries.
struct AllTimeEntries
{
    Series months; // MonthStat, newest first
    QList<int> monthYears; // the year of each month entry
    Series years; // YearStat, newest first
};
AllTimeEntries allTimeEntries(const HomePageDataList &data);

// One DayStat per day group (month periods), one MonthStat per month group (year periods), in
// list order, with a copy of the group's totals.
Series dayEntries(const HomePageDataList &data);
Series monthEntries(const HomePageDataList &data);

BarChart barChartFor(const HomePageDataList &data);

// The bar settings: day chart 5 wide spaced 1 with radius 1.5; month chart 12 wide spaced 3
// with radius 3; the year chart by its number of years: up to 12 years 12 wide spaced 3 radius
// 3, 13 to 30 years 12 wide spaced 2 radius 3, beyond 6 wide spaced 1 radius 1.5. No value axis,
// aspect ratio 3.5.
ChartConfigs dayChartConfigs();
ChartConfigs monthChartConfigs();
ChartConfigs yearChartConfigs(qsizetype years);

inline constexpr double kChartRatio = 3.5;

// The chart of the home data (expense and income side by side) with its settings; none for
// `BarChart::None`. All-time months that span more than one year are drawn in chronological
// year-and-month slots (one per month with bills, oldest first, labelled "2023-03"), so the
// months of different years neither share a slot nor drop out; months of one year keep the
// month chart's slots 1 to 12.
struct DashboardChart
{
    BarChart kind = BarChart::None;
    StatChartModel model;
    ChartConfigs configs;
};
std::optional<DashboardChart> buildDashboardChart(
    const HomePageDataList &data, const BookConfig *config);

// Chronological year-and-month slots of month entries given newest first with their years.
StatChartModel buildYearMonthSlotsModel(const Series &months, const QList<int> &years);

// The category pie card's short list: the first min(n, 5) categories, with the heading "Top 5"
// only above more than 5.
inline constexpr int kTopCount = 5;
inline qsizetype topListCount(qsizetype categories)
{
    return std::min<qsizetype>(categories, kTopCount);
}
inline bool showsTopHeading(qsizetype categories)
{
    return categories > kTopCount;
}

} // namespace dashboard
