#pragma once

#include "base/records/bill_list/stat_set.h"
#include "base/records/stat/category_stat.h"
#include "base/records/stat/member_stat.h"
#include "base/records/stat/stat_bill.h"
#include "base/records/stat/time_group_stat.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// What the year card reads of the bills counted, gathered as they are walked (so a result
// without its bills still gives it): their number, the largest and smallest spend of an expense
// (the amount it adds to the spend total in `baseCurrency`, only those above 0) and the local
// days that have bills.
struct StatBillDigest
{
    QString baseCurrency;
    qint64 billCount = 0;
    std::optional<double> largestSpend; // none: no expense above 0
    std::optional<double> smallestSpend;
    qint64 recordedDays = 0;
};

// What the statistics engine computed for one time range, book set, member set and currency:
// the range total, the expense and income categories, a time series (days, months or years,
// ending with its average row when it has one), the members, the bills and the currencies met.
// It orders its lists for display and tells the statistics page where each block of its list
// begins and ends (-1: the block is absent).
//
// Rows of the page's list for bill type t (1 income, else expense), with n time-series rows and
// c categories of that type: 0 the summary; the chart (when n > 0); the members (when at least
// two); the category header and categories (when c > 0); the time-series header and rows (when
// n > 0); the closing margin.
class TimeRangeStatistics
{
public:
    StatSet totalStat;
    std::optional<QList<CategoryStat>> spendCateStats;
    std::optional<QList<CategoryStat>> incomeCateStats;
    std::optional<QList<std::shared_ptr<TimeGroupStat>>> timeGroupStats;
    std::optional<QList<MemberStat>> memberStats;
    std::optional<QList<StatBill>> bills; // the bills counted, as small rows (when asked for)
    std::optional<StatBillDigest> billDigest; // of the bills counted
    std::optional<QSet<QString>> currencies;

    // Sorts expense categories by total spend and income categories by total income, largest
    // first, and members by total spend; equal totals keep the engine's order.
    void prepare();
    // Neither expense nor income categories.
    bool isEmpty() const;
    double getTotalIncome() const { return totalStat.totalIncome(); }
    double getTotalSpend() const { return totalStat.totalSpend(); }

    bool hasTimeGrouplStats() const;
    bool hasTimeGroupOfYear() const;
    bool hasTimeGroupOfMonth() const;
    bool hasTimeGroupOfDay() const;
    // The average row at the end of the time series, or null.
    std::shared_ptr<TimeGroupStat> getAverageSpend() const;

    int getTimeChartPos() const;
    int getMemberStatPos() const;
    int getCateHeaderPos(int billType) const;
    int getCateStartPos(int billType) const;
    int getCateEndPos(int billType) const;
    int getTimeGroupHeaderPos(int billType) const;
    int getTimeGroupStartPos(int billType) const;
    int getTimeGroupEndPos(int billType) const;
    // Every row of the list, the member block included.
    int getListCount(int billType) const;
    int getLastMarginPos(int billType) const { return getListCount(billType) - 1; }

private:
    int timeGroupCount() const;
    int cateCount(int billType) const;
};
