// The dashboard's per-category budget table and budget-versus-expense chart: what they show for
// a set, the row action, the chart's hover, and their screenshots (budget_table_* with
// NELVOX_SCREENSHOTS_DIR set).
#include "base/intl/s.h"
#include "gui/budget/budget_dashboard_views.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/decoration.h"
#include "gui/kit/slidable_row.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Each category in a set needs its own id: the tests find a budget, and tell which row was tapped,
// by its category id.
Category dashCategory(qint64 id, const QString &name)
{
    Category c(name, 0);
    c.id = id;
    return c;
}

// March 2024 with one category under its limit and one over it: Food has used 650 of 800, Travel
// 720 of 500. The total, 2150 of 3000 over 31 bills, is a figure of its own and not the sum of the
// two (1370). The expected texts below are written from these numbers, so a change here has to be
// carried into them.
BudgetSetV2 dashboardSet()
{
    const DateFilter march = DateFilter::create(2024, 3);
    UserBudget full = UserBudget::newFullBudget(march, 7, QStringLiteral("u1"), 3000);
    full.budgetId = 1;
    full.used = 2150;
    full.count = 31;
    UserBudget food = UserBudget::newCategoryBudget(QStringLiteral("u1"), 7, UserBudget::kTypeMonth,
        UserBudget::buildTypeInfo(march), 800, dashCategory(3, QStringLiteral("Food")), 650, 12);
    food.budgetId = 3;
    UserBudget travel = UserBudget::newCategoryBudget(QStringLiteral("u1"), 7,
        UserBudget::kTypeMonth, UserBudget::buildTypeInfo(march), 500,
        dashCategory(4, QStringLiteral("Travel")), 720, 5);
    travel.budgetId = 4;
    BudgetSetV2 set(7, QStringLiteral("u1"));
    set.refresh({ full, food, travel }, march);
    return set;
}

class BudgetDashboardViewsTest : public KitWindowTest
{
protected:
    // GoogleTest builds a new fixture for each test, so these two start fresh every time.
    TempSettings settings;
    FakeMoneySettings money;
};

TEST_F(BudgetDashboardViewsTest, TableShowsTheCategoryRowsAndTheTotalAndOpensARowsBills)
{
    // A budget without a category id would be recorded as -1, so a tap let through from the total
    // row would show up in the list.
    QList<qint64> tapped;
    BudgetCategoryListTableWidget table(
        [&](const UserBudget &budget) { tapped.append(budget.cateid.value_or(-1)); });
    EXPECT_TRUE(table.isHidden()); // no set yet
    table.showSet(dashboardSet());
    EXPECT_FALSE(table.isHidden());
    ASSERT_EQ(table.bodyRowCount(), 3);
    int travel = -1;
    // The order of the two category rows is left open: Travel is looked up by name in rows 0 and
    // 1, as row 2 is the total.
    for (int r = 0; r < 2; ++r) {
        if (table.rowTexts(r).value(0) == QStringLiteral("Travel"))
            travel = r;
    }
    ASSERT_GE(travel, 0);
    // The last column is limit minus used: 500 - 720 = -220.
    EXPECT_EQ(
        table.rowTexts(travel), (QStringList { "Travel", "5", "500.00", "720.00", "-220.00" }));
    EXPECT_EQ(table.differenceColor(travel), getBillColor(0, isDarkTheme()));
    // With two category rows, 1 - travel is the index of the other one, Food, which has 150 left
    // and so must not have the overspent colour.
    EXPECT_NE(table.differenceColor(1 - travel), getBillColor(0, isDarkTheme()));
    EXPECT_EQ(table.rowTexts(2),
        (QStringList { S::current().budget_total(), "31", "3000.00", "2150.00", "850.00" }));

    // The click lands on the used amount, not on the name, and still reports the row's budget.
    table.clickCell(travel, 3);
    table.clickCell(2, 0); // the total row takes no taps
    EXPECT_EQ(tapped, (QList<qint64> { 4 }));

    table.showSet(BudgetSetV2(7, QStringLiteral("u1")));
    EXPECT_TRUE(table.isHidden());
}

TEST_F(BudgetDashboardViewsTest, ChartHoverDarkensAGroupAndShowsItsTooltip)
{
    auto *chart = new BudgetCategoryCompareChart;
    nav->resize(520, 400);
    nav->push(chart);
    chart->showSet(dashboardSet());
    // Handles the events left pending by the push and the new set before the chart is measured.
    QCoreApplication::processEvents();
    ASSERT_EQ(chart->model().groupCount(), 3);
    EXPECT_LE(chart->height(), 220);
    EXPECT_EQ(chart->model().labels.first(), QStringLiteral("Total Budget")); // the whole book

    const QPoint centre = chart->groupCenter(0);
    QMouseEvent move(QEvent::MouseMove, centre, chart->viewport()->mapToGlobal(centre),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The position is in viewport coordinates, so the move goes to the viewport; sendEvent returns
    // once it is handled, and the result can be read at once.
    QCoreApplication::sendEvent(chart->viewport(), &move);
    EXPECT_EQ(chart->touchedIndex(), 0);
    EXPECT_TRUE(chart->tooltipText().startsWith(QStringLiteral("Spent 2150.00")));

    // Unlike the move, the leave is sent to the chart itself; it must clear both the index and the
    // tooltip.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart, &leave);
    EXPECT_EQ(chart->touchedIndex(), -1);
    EXPECT_EQ(chart->tooltipText(), QString());

    chart->showSet(std::nullopt);
    EXPECT_TRUE(chart->isHidden());
}

TEST_F(BudgetDashboardViewsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    auto *chart = new BudgetCategoryCompareChart;
    auto *table = new BudgetCategoryListTableWidget;
    layout->addWidget(chart);
    layout->addWidget(table);
    // Takes up the spare height, which keeps the chart and the table together at the top.
    layout->addStretch(1);
    nav->resize(560, 560);
    nav->push(page);
    chart->showSet(dashboardSet());
    table->showSet(dashboardSet());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        spinFor(250); // the bars grow in 150 ms
        // The hover is sent again in each look, on the last of the three groups, so that every
        // image is taken with it.
        const QPoint travel = chart->groupCenter(2);
        QMouseEvent move(QEvent::MouseMove, travel, chart->viewport()->mapToGlobal(travel),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart->viewport(), &move);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_table_%1.png").arg(look.suffix())));
    });
}

} // namespace

namespace {

// An editable category row slides open to Edit and Delete, which reach the editor's callbacks;
// a row that cannot be edited neither slides nor taps.
TEST_F(BudgetDashboardViewsTest, EditableCategoryRowsSlideToTheirActions)
{
    const BudgetSetV2 set = dashboardSet();
    const UserBudget *food = nullptr;
    // An empty category id never equals 3, so a budget without one is passed over here.
    for (const UserBudget &b : set.budgets())
        if (b.cateid == 3)
            food = &b;
    ASSERT_TRUE(food);
    QStringList calls;
    BudgetCategoryWidget::Callbacks callbacks {
        .onDelete = [&](const UserBudget &b) { calls << "delete " + QString::number(*b.cateid); },
        .onEdit = [&](const UserBudget &, const Category &c,
                      double limit) { calls << "edit " + c.name + " " + QString::number(limit); },
        .onTap = [&](const UserBudget &) { calls << "tap"; },
    };
    // The last argument is the share of the row's width that the actions take: a row 500 wide
    // opens by 100.
    auto *row = new BudgetCategoryWidget(*food, true, false, callbacks, nullptr, 0.2);
    nav->resize(500, 200);
    nav->push(row);
    ASSERT_TRUE(row->slidable());
    row->slidable()->open();
    // Waits until the row is fully open before its actions are triggered.
    ASSERT_TRUE(spinUntil([&] { return row->slidable()->offset() == row->slidable()->extent(); }));
    EXPECT_EQ(row->slidable()->extent(), qRound(row->width() * 0.2));
    // Action 0 is Edit and action 1 is Delete, as the order of the recorded calls shows. Edit also
    // hands over the category and the current limit, here Food and 800.
    row->slidable()->triggerAction(0);
    row->slidable()->triggerAction(1);
    emit row->slidable()->tapped();
    EXPECT_EQ(calls, (QStringList { "edit Food 800", "delete 3", "tap" }));

    // A row that cannot be edited has no slidable at all, so slidable() has to be checked for null
    // before use.
    BudgetCategoryWidget fixed(*food, false, true, callbacks);
    EXPECT_EQ(fixed.slidable(), nullptr);
}

} // namespace
