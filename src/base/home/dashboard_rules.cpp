/*
 * Turns the loaded home data into the dashboard's bar chart. barChartFor first picks the kind from
 * the period and the number of months with bills; buildDashboardChart then groups the totals into
 * day, month or year entries and passes them to the matching model builder together with its bar
 * settings. The entries carry their own totals, so the source groups are left unchanged. Nothing
 * is kept between calls.
 */
#include "base/home/dashboard_rules.h"

#include "base/records/bill.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/book_config.h"
#include "base/records/home_page_data_list.h"
#include "base/utils/date_time_extension.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace dashboard {

namespace {

QDate localDateOf(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).date();
}

// The time of a day or month group; -1 for any other kind.
qint64 groupTime(const AbsBillGroup &group)
{
    if (const auto *day = dynamic_cast<const BillGroupDay *>(&group))
        return day->time;
    if (const auto *month = dynamic_cast<const BillGroupMonth *>(&group))
        return month->time;
    return -1;
}

// A missing list counts as having no bills, so callers need not test for it first.
bool hasBills(const HomePageDataList &data)
{
    const AbsRangeBillList *range = data.rangeList();
    return range && !range->groups().empty() && !range->bills().empty();
}

} // namespace

Series dayEntries(const HomePageDataList &data)
{
    Series out;
    if (!data.rangeList())
        return out;
    for (const auto &group : data.rangeList()->groups()) {
        auto day = std::make_shared<DayStat>();
        day->time = groupTime(*group);
        day->statSet.copy(group->statSet);
        out.append(day);
    }
    return out;
}

// The group's time gives both the month number and the short title; entries stay in list order, so
// no sorting happens here.
Series monthEntries(const HomePageDataList &data)
{
    Series out;
    if (!data.rangeList())
        return out;
    for (const auto &group : data.rangeList()->groups()) {
        auto month = std::make_shared<MonthStat>();
        const QDate date = localDateOf(groupTime(*group));
        month->month = date.month();
        month->title = DateTimeExtension::formattedMonthShort(date);
        month->statSet.copy(group->statSet);
        out.append(month);
    }
    return out;
}

AllTimeEntries allTimeEntries(const HomePageDataList &data)
{
    AllTimeEntries out;
    if (!data.rangeList())
        return out;
    std::shared_ptr<YearStat> year;
    std::shared_ptr<MonthStat> month;
    QDate previous;
    for (const auto &group : data.rangeList()->groups()) {
        const QDate date = localDateOf(groupTime(*group));
        // In the first round previous is still an invalid date, but the empty year pointer decides
        // before it is compared. Comparing only with the previous group relies on groups of the
        // same year and month standing next to each other; a split month would get two entries.
        if (!year || date.year() != previous.year()) {
            year = std::make_shared<YearStat>();
            year->year = date.year();
            year->title = QString::number(date.year());
            out.years.append(year);
        }
        // The year is tested as well as the month: if December 2023 is followed directly by
        // December 2022, the month number alone would merge them.
        if (!month || date.year() != previous.year() || date.month() != previous.month()) {
            month = std::make_shared<MonthStat>();
            month->month = date.month();
            month->title = DateTimeExtension::formattedMonthShort(date);
            out.months.append(month);
            // Appended together with months, so the same index in both lists names one month and
            // its year. buildYearMonthSlotsModel depends on this pairing.
            out.monthYears.append(date.year());
        }
        year->statSet.copy(group->statSet);
        month->statSet.copy(group->statSet);
        previous = date;
    }
    return out;
}

BarChart barChartFor(const HomePageDataList &data)
{
    if (!hasBills(data))
        return BarChart::None;
    const DateFilter &period = data.dateFilter;
    // The month test must come before the plain year test, because a month period also has a year
    // of at least 1 and would otherwise get the monthly chart.
    if (period.year() >= 1 && period.month() >= 1)
        return BarChart::Daily;
    if (period.year() >= 1)
        return BarChart::Monthly;
    if (period.isAll())
        return allTimeEntries(data).months.size() <= 24 ? BarChart::AllTimeMonths
                                                        : BarChart::AllTimeYears;
    return BarChart::None;
}

ChartConfigs dayChartConfigs()
{
    return { .showValueAxis = false,
        .groupSpacing = 1,
        .barWidth = 5,
        .cornerRadius = 1.5,
        .aspectRatio = kChartRatio };
}

ChartConfigs monthChartConfigs()
{
    return { .showValueAxis = false,
        .groupSpacing = 3,
        .barWidth = 12,
        .cornerRadius = 3,
        .aspectRatio = kChartRatio };
}

ChartConfigs yearChartConfigs(qsizetype years)
{
    if (years <= 12)
        return monthChartConfigs();
    if (years <= 30)
        return { .showValueAxis = false,
            .groupSpacing = 2,
            .barWidth = 12,
            .cornerRadius = 3,
            .aspectRatio = kChartRatio };
    return { .showValueAxis = false,
        .groupSpacing = 1,
        .barWidth = 6,
        .cornerRadius = 1.5,
        .aspectRatio = kChartRatio };
}

// Expects every entry to be a MonthStat, as allTimeEntries makes them; the static_cast below does
// not check it.
StatChartModel buildYearMonthSlotsModel(const Series &months, const QList<int> &years)
{
    // Oldest first: the chart reads left to right in time.
    StatChartModel chart;
    chart.family = ChartFamily::MonthBar;
    chart.kind = chart_kind::kBoth;
    // The order must match that of the values below: expense first, then income.
    chart.seriesBillTypes = { Bill::kTypeSpend, Bill::kTypeIncome };
    double max = 0;
    // The index runs backwards while the slot counts up from 1. Entries for March 2024 and
    // December 2023 become slot 1 "2023-12" and slot 2 "2024-03"; months without bills in between
    // take no slot.
    for (qsizetype i = months.size() - 1, slot = 1; i >= 0; --i, ++slot) {
        const auto *month = static_cast<const MonthStat *>(months.at(i).get());
        // Read by value, which gives 0 rather than an out-of-range access if years is shorter than
        // months.
        const int year = years.value(i);
        const QList<double> values { month->statSet.totalSpend(), month->statSet.totalIncome() };
        max = std::max({ max, values.at(0), values.at(1) });
        chart.positions.append(double(slot));
        chart.values.append(values);
        chart.bottomLabels.append(
            QStringLiteral("%1-%2").arg(year).arg(month->month, 2, 10, QLatin1Char('0')));
        chart.positionTitles.append(
            DateTimeExtension::formattedMonth(QDate(year, int(month->month), 1)));
    }
    // Both series share one scale from 0 to the largest single total. As max starts at 0, a list
    // without entries passes 0 to 0.
    chart.scale = chartScale(0, max, chart.family, chart.kind);
    return chart;
}

std::optional<DashboardChart> buildDashboardChart(
    const HomePageDataList &data, const BookConfig *config)
{
    const BarChart kind = barChartFor(data);
    switch (kind) {
    case BarChart::None:
        return std::nullopt;
    case BarChart::Daily:
        return DashboardChart { kind,
            buildDayChartModel(data.dateFilter, config, dayEntries(data), chart_kind::kBoth, true),
            dayChartConfigs() };
    case BarChart::Monthly:
        return DashboardChart { kind,
            buildMonthChartModel(data.dateFilter, monthEntries(data), chart_kind::kBoth, true),
            monthChartConfigs() };
    case BarChart::AllTimeMonths: {
        const AllTimeEntries entries = allTimeEntries(data);
        // Only the number of different years matters: with one year, the month numbers 1 to 12 are
        // unique and the ordinary month chart can be used.
        const QSet<int> distinctYears(entries.monthYears.begin(), entries.monthYears.end());
        if (distinctYears.size() > 1)
            return DashboardChart { kind,
                buildYearMonthSlotsModel(entries.months, entries.monthYears), monthChartConfigs() };
        // All entries share one year here, so the first one stands for the whole chart; -1 would
        // be used only for an empty list.
        const DateFilter year = DateFilter::newYearFilter(entries.monthYears.value(0, -1));
        return DashboardChart { kind,
            buildMonthChartModel(year, entries.months, chart_kind::kBoth, true),
            monthChartConfigs() };
    }
    case BarChart::AllTimeYears: {
        const AllTimeEntries entries = allTimeEntries(data);
        return DashboardChart { kind, buildYearChartModel(entries.years, chart_kind::kBoth),
            yearChartConfigs(entries.years.size()) };
    }
    }
    // Each enumerator returns inside the switch; this covers the path after it for a value outside
    // them.
    return std::nullopt;
}

} // namespace dashboard
