/*
 * Prepares budgets for display, as table rows and as a chart comparing spending with limits. The
 * whole-book budget is kept out of `budgetTableRows` and has its own total row, while the chart
 * takes the budgets it is given and labels that one as the total. The chart model holds parallel
 * lists, and `tooltip` reads one group from them by index.
 */
#include "base/budget/budget_compare.h"

#include "base/budget/budget_figures.h"
#include "base/intl/s.h"
#include "base/records/budget/budget_set_v2.h"

#include <algorithm>

namespace {

BudgetTableRow budgetTableRowOf(const UserBudget &budget, QString name)
{
    BudgetTableRow row;
    row.category = std::move(name);
    row.count = budget.count;
    row.limit = budget.limit;
    row.used = budget.used;
    // Negative once overspent: a limit of 100 with 130 used gives -30.
    row.difference = budget.limit - budget.used;
    return row;
}

} // namespace

QList<BudgetTableRow> budgetTableRows(const BudgetSetV2 &set)
{
    QList<BudgetTableRow> rows;
    for (const UserBudget &budget : set.budgets()) {
        if (budget.flag == UserBudget::kFlagFull)
            continue;
        BudgetTableRow row = budgetTableRowOf(
            budget, budget.category ? budget.category->name : QStringLiteral("-"));
        // Only these rows carry their budget; the total row leaves the field at its default.
        row.budget = budget;
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<BudgetTableRow> budgetTableTotalRow(const BudgetSetV2 &set)
{
    const UserBudget *full = set.getFullBudget();
    if (!full)
        return std::nullopt;
    return budgetTableRowOf(*full, QString());
}

QString BudgetCompareChartModel::tooltip(int group) const
{
    if (group < 0 || group >= groupCount())
        return {};
    const double spent = used.at(group);
    const double limit = limits.at(group);
    const S &s = S::current();
    QString text = s.budget_tip_spent_prefix() + budgetMoneyText(spent) + QLatin1Char('\n')
        + s.budget_tip_limit_prefix() + budgetMoneyText(limit);
    // Spending exactly the limit counts as 0 left, not as over; 120 spent of 100 reads as 20 over.
    if (spent <= limit)
        text += QLatin1Char('\n') + s.budget_tip_left_prefix() + budgetMoneyText(limit - spent);
    else
        text += QLatin1Char('\n') + s.budget_tip_over_prefix() + budgetMoneyText(spent - limit);
    return text;
}

BudgetCompareChartModel buildBudgetCompareChart(const QList<UserBudget> &budgets)
{
    BudgetCompareChartModel model;
    for (const UserBudget &budget : budgets) {
        // Each budget adds one entry to `used`, `limits` and `labels`, so that one index means the
        // same group in all three.
        model.used.append(budget.used);
        model.limits.append(budget.limit);
        // The whole-book budget is named as the budget table names it; a category budget
        // without its category shows no name.
        if (budget.flag == UserBudget::kFlagFull)
            model.labels.append(S::current().budget_total());
        else
            model.labels.append(budget.category ? budget.category->name : QString());
        // The range only widens from the model's initial values, which therefore stay inside it.
        model.maxY = std::max({ model.maxY, budget.used, budget.limit });
        model.minY = std::min({ model.minY, budget.used, budget.limit });
    }
    // Five equal steps over the range: from 0 to 500 the interval is 100.
    model.interval = (model.maxY - model.minY) / 5;
    return model;
}
