/*
 * Checks how a period's statistics become the cells at the top of the page: which ones appear,
 * what a tap on each does, what the tips say, how the grid is laid out and when a yearly report is
 * offered. Statistics are built in memory, and the window size and today's date are passed in, so
 * the results do not depend on the machine or the day. Labels and tips are compared as English
 * text, which is why the tests share a fixture that switches the language of the process.
 */
#include "base/intl/s.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/stat_top_items.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace stat_top_items;

// The texts in English; the language of the process comes back afterwards.
class StatTopItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before load. In the other order English would be saved, and TearDown would
        // leave it in place for the tests that follow.
        saved_ = S::locale();
        S::load(QLocale(QLocale::English));
    }
    void TearDown() override { S::load(saved_); }

private:
    QLocale saved_;
};

// Keeps the order of the cells, so one comparison checks both which cells there are and their
// sequence.
QStringList topLabels(const QList<Cell> &cells)
{
    QStringList out;
    for (const Cell &c : cells)
        out << c.label;
    return out;
}

// Expected amounts go through getValue too, so the tests fix the wording around a number without
// repeating how numbers are formatted.
QString v(double value)
{
    return getValue(value, QString());
}

// Gives the statistics one ordinary group followed by one marked as the average. The average is
// changed through the caller's pointer and must be filled in before it is moved into the list. Its
// 31 periods and spend of 10 are the figures the average cell is expected to show.
TimeRangeStatistics withAverage(TimeRangeStatistics r, std::shared_ptr<TimeGroupStat> group,
    std::shared_ptr<TimeGroupStat> average)
{
    average->isAverage = true;
    average->periodCount = 31;
    average->statSet.pureSpend = 10;
    r.timeGroupStats
        = QList<std::shared_ptr<TimeGroupStat>> { std::move(group), std::move(average) };
    return r;
}

// With nothing but zeros, expense and income have no parts to explain and so no tap, while the
// balance keeps its tip.
TEST_F(StatTopItems, AnEmptyPeriodShowsTheThreeMainCellsAndOnlyTheBalanceReacts)
{
    const QList<Cell> cells = stat_top_items::cells(TimeRangeStatistics(), QString());
    EXPECT_EQ(topLabels(cells), (QStringList { "Expense", "Income", "Balance" }));
    EXPECT_EQ(cells[0].tap, Tap::None);
    EXPECT_EQ(cells[1].tap, Tap::None);
    EXPECT_EQ(cells[2].tap, Tap::Tip);
    EXPECT_FALSE(hasExpander(cells.size()));

    TimeRangeStatistics days
        = withAverage({}, std::make_shared<DayStat>(), std::make_shared<DayStat>());
    const QList<Cell> withAvg = stat_top_items::cells(days, QString());
    ASSERT_EQ(withAvg.size(), 4);
    EXPECT_EQ(withAvg[3].label, QStringLiteral("Average Expense"));
    EXPECT_EQ(withAvg[3].value, v(10));
    // The total is 0 because the statistics passed in are empty, yet the average is 10: it is
    // taken from the average group, not worked out as total divided by days.
    EXPECT_EQ(withAvg[3].tip,
        QStringLiteral("Days: 31\nTotal Expenses: ") + v(0) + QStringLiteral("\nAverage Expense: ")
            + v(10));
}

TEST_F(StatTopItems, SecondaryCellsAppearWhenNotZeroInOrderWithTheirTaps)
{
    TimeRangeStatistics r;
    // A reference, so the amounts below land in r. With a copy, r would stay empty and give only
    // the three main cells.
    StatSet &t = r.totalStat;
    t.transfer = 1;
    t.creditHuanKuan = 2;
    t.totalBaoXiao = 3;
    t.baoxiaoIncome = 4;
    t.baoxiaoSpend = 5;
    t.transferFee = 6;
    t.coupon = 7;
    t.refund = 8;
    t.refundIncome = 9;
    t.refundSpend = 10;
    t.totalFlagNotCount = -11; // counted by magnitude
    t.totalFlagNotBudget = 12;
    t.imageCount = 3;
    const QList<Cell> cells = stat_top_items::cells(r, QString());
    EXPECT_EQ(topLabels(cells),
        (QStringList { "Expense", "Income", "Balance", "Transfer", "Repayment", "Reimb.",
            "Reimb. Income", "Reimb. Expenses", "Fee", "Coupon", "Refund", "Refund Income",
            "Refund Expense", "Exclude from I&E", "Exclude from Budget", "Images" }));
    // One row for each cell after the three main ones. The index is the position in the label list
    // above, so a cell added in the middle shifts all rows behind it. A billType of -1 stands in
    // every row that opens no TypeSheet. The argument tells apart cells that share a tap:
    // FlagSheet gets 0 for the first exclusion and 1 for the budget one.
    struct Expect
    {
        int index;
        Tap tap;
        int billType;
        int argument;
        const char *title;
    } expects[] = {
        { 3, Tap::TypeSheet, 2, 0, "Transfer" },
        { 4, Tap::TypeSheet, 3, 0, "Repayment" }, // titled like the cell
        { 5, Tap::BxManage, -1, 0, "" },
        { 6, Tap::BxManage, -1, 1, "" },
        { 7, Tap::BxManage, -1, 1, "" },
        { 8, Tap::FeeSheet, -1, 0, "Bills with Fees" },
        { 9, Tap::CouponSheet, -1, 0, "Bills with Discounts" },
        { 10, Tap::TypeSheet, 20, 0, "Refund records" },
        { 11, Tap::RefundDiffSheet, -1, 0, "Refund Income" },
        { 12, Tap::RefundDiffSheet, -1, 0, "Refund Expense" },
        { 13, Tap::FlagSheet, -1, 0, "Exclude from I&E" },
        { 14, Tap::FlagSheet, -1, 1, "Exclude from Budget" },
        { 15, Tap::None, -1, 0, "" },
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(cells[e.index].tap, e.tap);
        EXPECT_EQ(cells[e.index].billType, e.billType);
        EXPECT_EQ(cells[e.index].argument, e.argument);
        EXPECT_EQ(cells[e.index].sheetTitle, QString::fromUtf8(e.title));
    }
    // The total was -11. The cell must still appear, and shows the amount without its sign.
    EXPECT_EQ(cells[13].value, v(11));
    EXPECT_EQ(cells[15].value, QStringLiteral("3")); // a count, without currency
    EXPECT_EQ(cells[0].tap, Tap::Tip); // fee, reimbursable and refund parts
    EXPECT_EQ(cells[1].tap, Tap::Tip);
}

// Expense and income tips list only the parts that are not zero, so the number of lines grows with
// the parts set.
TEST_F(StatTopItems, TipTexts)
{
    StatSet t;
    t.pureSpend = 100;
    t.transferFee = 2.5;
    // Only a fee: three lines.
    EXPECT_EQ(expenseTip(t, QString()),
        QStringLiteral("Total Expenses: ") + v(t.totalSpend()) + QStringLiteral("\nNet Expenses: ")
            + v(100) + QStringLiteral("\nFee: ") + v(2.5));
    // Two more parts turn the three lines into five. The debt interest has to stay last, behind
    // the fee and the reimbursed part.
    t.zhaiwuLixiSpend = 1;
    t.baoxiaoSpend = 3;
    EXPECT_EQ(expenseTip(t, QString()).split(u'\n').size(), 5);
    EXPECT_TRUE(
        expenseTip(t, QString()).endsWith(QStringLiteral("Debt - Interest Expense: ") + v(1)));

    // Net income alone leaves nothing to break down, so the tip is empty. A refund income of 4
    // brings all three lines: total, net and refund.
    StatSet plain;
    plain.pureIncome = 100;
    EXPECT_TRUE(incomeTip(plain, QString()).isEmpty());
    plain.refundIncome = 4;
    EXPECT_EQ(incomeTip(plain, QString()).split(u'\n'),
        (QStringList { QStringLiteral("Total Income: ") + v(plain.totalIncome()),
            QStringLiteral("Net Income: ") + v(100), QStringLiteral("Refund Income: ") + v(4) }));

    // Only the net amounts are set, so the totals equal them and the last line reads as the sum
    // 100 - 30 = 70.
    StatSet balance;
    balance.pureIncome = 100;
    balance.pureSpend = 30;
    EXPECT_EQ(balanceTip(balance, QString()).split(u'\n'),
        (QStringList { QStringLiteral("Total Income: ") + v(100),
            QStringLiteral("Total Expenses: ") + v(30),
            QStringLiteral("Balance: ") + v(100) + QStringLiteral(" - ") + v(30)
                + QStringLiteral(" = ") + v(70) }));
}

// The shape depends on the number of cells as well as on the window: 800 by 1000 gives two columns
// for 4 cells but four columns for 6.
TEST_F(StatTopItems, ColumnsAndCollapsing)
{
    struct Case
    {
        QSizeF window;
        qsizetype cells;
        int columns;
        double ratio;
    } cases[] = {
        { { 390, 800 }, 6, 2, 3 }, // phone
        { { 1280, 800 }, 6, 4, 3 }, // desktop
        { { 800, 1000 }, 4, 2, 3 }, // tablet, few cells
        { { 800, 1000 }, 6, 4, 1.5 }, // tablet portrait
        { { 1000, 700 }, 6, 4, 2.5 }, // tablet landscape
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.window.width() << "x" << c.window.height() << " " << c.cells);
        const GridShape shape = gridShape(c.window, c.cells);
        EXPECT_EQ(shape.columns, c.columns);
        EXPECT_DOUBLE_EQ(shape.ratio, c.ratio);
    }
    // Collapsed with 6 cells, then 3 cells: all 3, no expander; back to 6: 4 of them.
    EXPECT_EQ(shownCount(6, true), 4);
    // Collapsing shows at most four cells and never more than there are, so 3 stays 3. With 5
    // cells one would be hidden, which is when the expander is needed.
    EXPECT_EQ(shownCount(3, true), 3);
    EXPECT_FALSE(hasExpander(3));
    EXPECT_TRUE(hasExpander(5));
    EXPECT_EQ(shownCount(6, false), 6);
}

// The result is the year to offer, or -1 for none. The year 2024 is offered on 10 January 2025 but
// no longer on 1 February. The running year 2025 is refused on 24 December and offered on the
// 25th. Late December also accepts an earlier year such as 2023, but not one still to come.
TEST_F(StatTopItems, YearlyReportOnFixedDays)
{
    struct Case
    {
        DateFilter period;
        QDate today;
        int year;
    } cases[] = {
        { DateFilter::create(2024), QDate(2025, 1, 10), 2024 },
        { DateFilter::create(2024), QDate(2025, 2, 1), -1 },
        { DateFilter::create(2025), QDate(2025, 1, 10), -1 }, // the current year in January
        { DateFilter::create(2025), QDate(2025, 12, 25), 2025 },
        { DateFilter::create(2025), QDate(2025, 12, 24), -1 },
        { DateFilter::create(2023), QDate(2025, 12, 31), 2023 },
        { DateFilter::create(2026), QDate(2025, 12, 28), -1 }, // a future year
        { DateFilter::create(2024, 12), QDate(2025, 1, 10), -1 }, // a month never
        { DateFilter(), QDate(2025, 12, 28), -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(shareVisibleYear(c.period, c.today), c.year);
    }
}

} // namespace
