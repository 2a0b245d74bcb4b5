#pragma once

#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/filter/date_filter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The bar chart of one category, tag, member or account over its period: a bar per day of a
// month or per month of a year, of the expense (kind 0) or the income (any other kind) of each
// bill group.
struct SingleStatBarModel
{
    int kind = 0;
    QList<double> positions; // the day of the month, or the month
    QList<double> values; // per position
    QList<double>
        backgrounds; // per position: the faint full-height bar of an empty position, else 0
    double largest = 0; // the largest value; 1000 when nothing is above 0
    double maxY = 0; // the top of the chart
    double labelInterval = 0; // left labels every quarter of `largest`; 0 for none (months)
    QStringList bottomLabels; // per position
    QStringList valueLabels; // per position, the label above the bar (months only)

    // Every bar is 0: the chart shows "No income and expense data" over it.
    bool isEmpty() const;
    // The tooltip of a day bar: the date, then the kind's label and the value as money.
    QString dayTooltip(int year, int month, int index) const;
};

// The day chart of `year`/`month` from day groups (other groups are skipped): a bar per day,
// labelled at the first, the middle (last day / 2) and the last day; top 1.25 x the largest.
SingleStatBarModel buildSingleStatDayModel(
    int kind, int year, int month, const std::vector<std::unique_ptr<AbsBillGroup>> &groups);

// The month chart from month groups: twelve bars, each labelled with its value when above 0;
// top 1.2 x the largest.
SingleStatBarModel buildSingleStatMonthModel(
    int kind, const std::vector<std::unique_ptr<AbsBillGroup>> &groups);

// Which kind the chart shows and whether it offers the expense/income switch. A single
// category shows its own type without a switch; otherwise the switch is offered when the bills
// hold two bill types or more, and a list without both expense and income moves the kind to
// the one it has.
struct SingleStatKindChoice
{
    int kind = 0;
    bool offerSwitch = false;
};
SingleStatKindChoice chooseSingleStatKind(
    std::optional<int> singleCategoryType, const QList<int> &billTypes, int current);

// Which chart a period gets: days for a month list, months for a month-grouped list of a plain
// year, nothing otherwise.
enum class SingleStatChart { None, Days, Months };
SingleStatChart singleStatChartFor(const DateFilter &period, bool groupedByMonth);
