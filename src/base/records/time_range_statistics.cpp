/*
 * Orders the statistics lists for display and turns their sizes into row numbers of the page's
 * list. The positions build on one another from top to bottom: chart, members, category header and
 * rows, time-series header and rows. Nothing is cached, so the numbers follow the lists as they
 * are at the call. getListCount adds up the same layout on its own and has to change together with
 * the position methods.
 */
#include "base/records/time_range_statistics.h"

#include <algorithm>

namespace {

template<class Stat, class Total> void sortLargestFirst(QList<Stat> &list, Total total)
{
    // The comparison must be a strict >: with >= equal totals would break the ordering
    // std::stable_sort requires.
    std::stable_sort(list.begin(), list.end(),
        [&total](const Stat &a, const Stat &b) { return total(a) > total(b); });
}

} // namespace

// The time series is left unsorted, as getAverageSpend depends on the average row staying last.
void TimeRangeStatistics::prepare()
{
    if (spendCateStats)
        sortLargestFirst(
            *spendCateStats, [](const CategoryStat &s) { return s.statSet.totalSpend(); });
    if (incomeCateStats)
        sortLargestFirst(
            *incomeCateStats, [](const CategoryStat &s) { return s.statSet.totalIncome(); });
    if (memberStats && !memberStats->isEmpty())
        sortLargestFirst(*memberStats, [](const MemberStat &s) { return s.statSet.totalSpend(); });
}

bool TimeRangeStatistics::isEmpty() const
{
    return (!spendCateStats || spendCateStats->isEmpty())
        && (!incomeCateStats || incomeCateStats->isEmpty());
}

bool TimeRangeStatistics::hasTimeGrouplStats() const
{
    return timeGroupCount() > 0;
}

bool TimeRangeStatistics::hasTimeGroupOfYear() const
{
    // The first row stands for the whole series; the cast also gives false for a null row.
    return hasTimeGrouplStats() && dynamic_cast<const YearStat *>(timeGroupStats->first().get());
}

bool TimeRangeStatistics::hasTimeGroupOfMonth() const
{
    return hasTimeGrouplStats() && dynamic_cast<const MonthStat *>(timeGroupStats->first().get());
}

bool TimeRangeStatistics::hasTimeGroupOfDay() const
{
    return hasTimeGrouplStats() && dynamic_cast<const DayStat *>(timeGroupStats->first().get());
}

std::shared_ptr<TimeGroupStat> TimeRangeStatistics::getAverageSpend() const
{
    if (!hasTimeGrouplStats())
        return nullptr;
    const std::shared_ptr<TimeGroupStat> &last = timeGroupStats->last();
    return last && last->isAverage ? last : nullptr;
}

int TimeRangeStatistics::timeGroupCount() const
{
    return timeGroupStats ? int(timeGroupStats->size()) : 0;
}

int TimeRangeStatistics::cateCount(int billType) const
{
    const auto &list = billType == 1 ? incomeCateStats : spendCateStats;
    return list ? int(list->size()) : 0;
}

int TimeRangeStatistics::getTimeChartPos() const
{
    return timeGroupCount() > 0 ? 1 : -1;
}

int TimeRangeStatistics::getMemberStatPos() const
{
    // A single member gets no block, so one entry counts like none.
    if (!memberStats || memberStats->size() < 2)
        return -1;
    const int chart = getTimeChartPos();
    return chart >= 0 ? chart + 1 : 1;
}

int TimeRangeStatistics::getCateHeaderPos(int billType) const
{
    if (cateCount(billType) < 1)
        return -1;
    // With a chart and two members the header is row 1 + 1 + 1 = 3; with neither it is row 1.
    return 1 + (timeGroupCount() > 0 ? 1 : 0) + (getMemberStatPos() >= 0 ? 1 : 0);
}

int TimeRangeStatistics::getCateStartPos(int billType) const
{
    const int header = getCateHeaderPos(billType);
    return header >= 0 ? header + 1 : -1;
}

int TimeRangeStatistics::getCateEndPos(int billType) const
{
    const int start = getCateStartPos(billType);
    // The end is inclusive: two categories starting at row 4 end at row 5.
    return start >= 0 ? start + cateCount(billType) - 1 : -1;
}

int TimeRangeStatistics::getTimeGroupHeaderPos(int billType) const
{
    if (timeGroupCount() < 1)
        return -1;
    const int end = getCateEndPos(billType);
    if (end >= 0)
        return end + 1;
    // After the chart (row 1) and the member block when there is one.
    return getMemberStatPos() >= 0 ? 3 : 2;
}

int TimeRangeStatistics::getTimeGroupStartPos(int billType) const
{
    const int header = getTimeGroupHeaderPos(billType);
    return header >= 0 ? header + 1 : -1;
}

int TimeRangeStatistics::getTimeGroupEndPos(int billType) const
{
    const int header = getTimeGroupHeaderPos(billType);
    return header >= 0 ? header + timeGroupCount() : -1;
}

int TimeRangeStatistics::getListCount(int billType) const
{
    const int n = timeGroupCount();
    const int c = cateCount(billType);
    // n + 3 covers the summary, the chart, the series header and the n rows; the last 1 is the
    // margin. With n = 3, c = 2 and two members this is 6 + 3 + 1 + 1 = 11, so rows 0 to 10.
    return (n > 0 ? n + 3 : 1) + (c > 0 ? c + 1 : 0) + (getMemberStatPos() >= 0 ? 1 : 0) + 1;
}
