#pragma once

#include "base/records/user_budget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BudgetSetV2;

// The desktop dashboard's per-category budget table and budget-versus-expense chart as plain
// data, so their rules are tested without views.

// One row of the per-category table.
struct BudgetTableRow
{
    QString category; // the category's name, "-" when the budget has none
    int count = 0; // bills of the period
    double limit = 0;
    double used = 0;
    double difference = 0; // limit - used
    // The difference is drawn in the expense colour when it is not above 0.
    bool differenceAlert() const { return !(difference > 0); }
    std::optional<UserBudget> budget; // the row's budget (none on the total row)
};

// The category budgets of the set in its order (the whole-book budget is left out).
QList<BudgetTableRow> budgetTableRows(const BudgetSetV2 &set);
// The total row: the whole-book budget's stored bill count, limit and used amount; none when the
// set has no whole-book budget.
std::optional<BudgetTableRow> budgetTableTotalRow(const BudgetSetV2 &set);

// The bar chart: one group of two bars per budget in list order (the whole-book budget first,
// labelled "Total Budget"): the amount used and the limit.
struct BudgetCompareChartModel
{
    QList<double> used;
    QList<double> limits;
    QStringList labels; // per group: the category's name, "Total Budget" for the whole book
    double minY = 0; // the smallest of 0 and every value
    double maxY = 0; // the largest of 0 and every value
    double interval = 0; // (maxY - minY) / 5: the grid and left labels

    bool isEmpty() const { return used.isEmpty(); }
    int groupCount() const { return int(used.size()); }
    // The tooltip of a group, in the display language: "Spent " used, "Budget " limit, then
    // "Left " limit - used, or "Over " used - limit past the limit.
    QString tooltip(int group) const;
};

BudgetCompareChartModel buildBudgetCompareChart(const QList<UserBudget> &budgets);
