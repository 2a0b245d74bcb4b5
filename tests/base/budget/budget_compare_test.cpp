// The dashboard's budget table rows and budget-versus-expense chart, from a set.
#include "base/budget/budget_compare.h"
#include "base/records/budget/budget_set_v2.h"
#include "support/fake_money_settings.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

Category budgetCategory(qint64 id, const QString &name)
{
    Category c(name, 0);
    c.id = id;
    return c;
}

// The type and its info are both built from the same period, so they cannot disagree. The category
// id serves as the budget id too; the tests use ids from 3 up, which keeps them apart from the 1
// of the whole-book budget.
UserBudget categoryBudget(
    const DateFilter &period, const Category &category, double limit, double used, int count)
{
    UserBudget b = UserBudget::newCategoryBudget(QStringLiteral("u1"), 7,
        UserBudget::buildTypeByFilter(period), UserBudget::buildTypeInfo(period), limit, category,
        used, count);
    b.budgetId = category.id;
    return b;
}

// The used amount and the count are set by hand after the factory call, so a test can make them
// differ from the sums of the categories.
UserBudget fullBudget(const DateFilter &period, double limit, double used, int count)
{
    UserBudget full = UserBudget::newFullBudget(period, 7, QStringLiteral("u1"), limit);
    full.budgetId = 1;
    full.used = used;
    full.count = count;
    return full;
}

} // namespace

TEST(BudgetCompare, TableRowsSkipTheWholeBookBudgetAndEndWithItsTotal)
{
    FakeMoneySettings money;
    const DateFilter march = DateFilter::create(2024, 3);
    BudgetSetV2 set(7, QStringLiteral("u1"));
    // The figures are chosen so that sums and record differ: the categories add up to a limit of
    // 1850, 1730 used and 15 entries, against 3000, 1200 and 42 in the whole-book record. A total
    // row built by adding up would fail below.
    set.refresh({ fullBudget(march, 3000, 1200, 42),
                    categoryBudget(march, budgetCategory(3, QStringLiteral("Food")), 800, 650, 12),
                    categoryBudget(march, budgetCategory(4, QStringLiteral("Rent")), 1000, 1000, 1),
                    categoryBudget(march, budgetCategory(5, QStringLiteral("Gym")), 50, 80, 2) },
        march);

    const QList<BudgetTableRow> rows = budgetTableRows(set);
    ASSERT_EQ(rows.size(), 3);
    QStringList names;
    for (const BudgetTableRow &row : rows)
        names.append(row.category);
    // The size and one name are checked, not the order of the rows.
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(QStringLiteral("Food")));
    for (const BudgetTableRow &row : rows) {
        SCOPED_TRACE(row.category.toStdString());
        ASSERT_TRUE(row.budget);
        EXPECT_DOUBLE_EQ(row.difference, row.limit - row.used);
        // Only a difference above 0 is drawn normally: exactly spent and overspent are alerts.
        EXPECT_EQ(row.differenceAlert(), row.category != QStringLiteral("Food"));
    }

    const std::optional<BudgetTableRow> total = budgetTableTotalRow(set);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->count, 42); // the record's own count
    EXPECT_DOUBLE_EQ(total->limit, 3000);
    EXPECT_DOUBLE_EQ(total->used, 1200); // the record's used amount, not the category sum
    EXPECT_FALSE(total->differenceAlert());

    // A set without records gives no total row at all, not a row of zeros.
    EXPECT_FALSE(budgetTableTotalRow(BudgetSetV2(7, QStringLiteral("u1"))));
    EXPECT_TRUE(budgetTableRows(BudgetSetV2(7, QStringLiteral("u1"))).isEmpty());
}

TEST(BudgetCompare, ChartGroupsScaleAndTooltips)
{
    FakeMoneySettings money;
    const DateFilter march = DateFilter::create(2024, 3);
    // One budget is overspent, one is untouched and one has negative usage, so the three cover
    // both ends of the scale.
    const QList<UserBudget> budgets = { fullBudget(march, 3000, 3500, 40),
        categoryBudget(march, budgetCategory(3, QStringLiteral("Food")), 800, 0, 0),
        categoryBudget(march, budgetCategory(4, QStringLiteral("Refund")), 100, -250, 1) };
    const BudgetCompareChartModel chart = buildBudgetCompareChart(budgets);

    // Unlike the table rows, the chart keeps the whole-book budget, as its first group.
    ASSERT_EQ(chart.groupCount(), 3);
    {
        const TextsLanguageScope english(TextsLanguageScope::english());
        // Labels are fixed when the chart is built, so it is built anew within each language
        // scope.
        EXPECT_EQ(buildBudgetCompareChart(budgets).labels,
            (QStringList { QStringLiteral("Total Budget"), QStringLiteral("Food"),
                QStringLiteral("Refund") }));
    }
    {
        const TextsLanguageScope chinese(TextsLanguageScope::chinese());
        EXPECT_EQ(buildBudgetCompareChart(budgets).labels.first(), QStringLiteral("总预算"));
    }
    EXPECT_EQ(chart.used, (QList<double> { 3500, 0, -250 }));
    EXPECT_EQ(chart.limits, (QList<double> { 3000, 800, 100 }));
    EXPECT_DOUBLE_EQ(chart.maxY, 3500);
    EXPECT_DOUBLE_EQ(chart.minY, -250); // a negative usage (refunds) reaches below 0
    // The range from -250 to 3500 is 3750, which makes five steps of 750.
    EXPECT_DOUBLE_EQ(chart.interval, 750);

    {
        const TextsLanguageScope chinese(TextsLanguageScope::chinese());
        // Tooltips are worded when asked for: the same chart object, built before either scope,
        // answers in both languages. The last line is the distance from the limit, here 3500 -
        // 3000 = 500, and its word changes with the side.
        EXPECT_EQ(chart.tooltip(0), QStringLiteral("支出 3500.00\n预算 3000.00\n超额 500.00"));
        EXPECT_EQ(chart.tooltip(1), QStringLiteral("支出 0.00\n预算 800.00\n可用 800.00"));
    }
    {
        const TextsLanguageScope english(TextsLanguageScope::english());
        EXPECT_EQ(chart.tooltip(0), QStringLiteral("Spent 3500.00\nBudget 3000.00\nOver 500.00"));
        EXPECT_EQ(chart.tooltip(1), QStringLiteral("Spent 0.00\nBudget 800.00\nLeft 800.00"));
    }
    // The groups are 0 to 2, so an index past the end gives an empty string.
    EXPECT_EQ(chart.tooltip(3), QString());

    // Nothing spent and nothing budgeted: no range, no grid.
    const BudgetCompareChartModel flat = buildBudgetCompareChart(
        { categoryBudget(march, budgetCategory(3, QStringLiteral("Food")), 0, 0, 0) });
    EXPECT_DOUBLE_EQ(flat.maxY, 100); // a category budget without a limit gets 100
    EXPECT_TRUE(buildBudgetCompareChart({}).isEmpty());
    EXPECT_DOUBLE_EQ(buildBudgetCompareChart({}).interval, 0);
}
