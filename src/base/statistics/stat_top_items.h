#pragma once

#include "base/records/time_range_statistics.h"
#include "base/utils/responsive.h"

#include <QDate>
#include <QList>
#include <QSizeF>
#include <QString>

class DateFilter;

// The statistics overview grid, headless: which headline cells a result shows, their texts and
// what a tap on each does, the tips, the columns, the collapsing, and the yearly-report rule.
// Every figure is read from the result's statistic set or its average group; nothing is
// computed here.
namespace stat_top_items {

// What a tap on a cell does.
enum class Tap {
    None,
    Tip, // shows `Cell::tip`
    TypeSheet, // the bills of `Cell::billType`
    BxManage, // the reimbursement page with `Cell::argument`
    FeeSheet,
    CouponSheet,
    RefundDiffSheet,
    FlagSheet, // the flagged bills, `Cell::argument` 0 not counted, 1 not in budget
};

struct Cell
{
    QString label {};
    QString value {};
    Tap tap = Tap::None;
    // The tip (Tip), or the sheet's title (sheets).
    QString tip {};
    QString sheetTitle {};
    int billType = -1;
    int argument = 0;
};

// An amount of the grid: the currency sign of `currencyCode` (none: the base currency's)
// followed by the money text.
QString getValue(double value, const QString &currencyCode);

// The cells of `result` in display order.
QList<Cell> cells(const TimeRangeStatistics &result, const QString &currencyCode);

// The tips; empty when the cell does not react.
QString expenseTip(const StatSet &set, const QString &currencyCode);
QString incomeTip(const StatSet &set, const QString &currencyCode);
QString balanceTip(const StatSet &set, const QString &currencyCode);
QString averageTip(const TimeRangeStatistics &result, const QString &currencyCode);
// The title of an average group: per year, month or day.
QString averageTitle(const TimeGroupStat &group);

// Columns and cell ratio of the grid for a window size and a cell count.
GridShape gridShape(QSizeF window, qsizetype cellCount);
// Cells shown: the first 4 while collapsed (all when fewer), else all.
qsizetype shownCount(qsizetype cellCount, bool collapsed);
// The expander shows with more than 4 cells.
inline bool hasExpander(qsizetype cellCount)
{
    return cellCount > 4;
}

// The year whose report the grid offers for `period` on `today`, or -1: only for a whole-year
// period not after this year; in January for an earlier year, from 25 to 31 December for any.
int shareVisibleYear(const DateFilter &period, const QDate &today);

} // namespace stat_top_items
