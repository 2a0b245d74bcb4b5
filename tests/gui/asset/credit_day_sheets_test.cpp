// The statement-day grid and the repayment-day sheet: how they open, what a tap answers.

#include "gui/asset/choose_date_sheet.h"
#include "gui/asset/set_credit_pay_date_sheet.h"
#include "gui/kit/sliding_segmented_control.h"

#include "support/kit_fixture.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks two sheets that report a chosen day through a callback: a grid of numbered cells, and a
// repayment sheet that combines such a grid with a switch between a fixed day and a number of days
// after. The repayment answer is a text in which a trailing d marks the second form, so the same
// cell gives 3d or 3 depending on the switch.
class CreditDaySheetsTest : public KitWindowTest
{ };

TEST_F(CreditDaySheetsTest, DateGridAnswersTheTappedNumber)
{
    QList<int> chosen;
    // Opens with 5 marked and 28 as the last number, so cell(29) does not exist.
    ChooseDateSheet sheet([&](int n) { chosen << n; }, QStringLiteral("Statement day"), 5, 28);
    EXPECT_NE(sheet.cell(28), nullptr);
    EXPECT_EQ(sheet.cell(29), nullptr);
    sheet.cell(12)->click();
    EXPECT_EQ(chosen, QList<int> { 12 });
    EXPECT_EQ(sheet.selected(), 5); // the caller decides; the sheet only answers
}

TEST_F(CreditDaySheetsTest, RepaymentSheetOpensInTheFormOfItsText)
{
    struct Case
    {
        QString text;
        int form;
        int marked;
    };
    // Empty and null text behave alike: the fixed form with no mark, reported as -1.
    const Case cases[] = {
        { QStringLiteral("10d"), SetCreditPayDateSheet::kFormDaysAfter, 10 },
        { QStringLiteral("5"), SetCreditPayDateSheet::kFormFixed, 5 },
        { QStringLiteral(""), SetCreditPayDateSheet::kFormFixed, -1 },
        { QString(), SetCreditPayDateSheet::kFormFixed, -1 },
    };
    for (const Case &c : cases) {
        SetCreditPayDateSheet sheet(c.text, {});
        EXPECT_EQ(sheet.form(), c.form) << c.text.toStdString();
        EXPECT_EQ(sheet.formSwitch()->currentIndex(), c.form) << c.text.toStdString();
        EXPECT_EQ(sheet.grid()->selected(), c.marked) << c.text.toStdString();
    }
}

TEST_F(CreditDaySheetsTest, RepaymentSheetAnswersInTheChosenForm)
{
    QStringList answers;
    SetCreditPayDateSheet sheet(QStringLiteral("5"), [&](const QString &text) { answers << text; });
    sheet.resize(400, 400);
    // The click below aims at the middle of a segment, so the sheet needs its size and layout
    // first.
    sheet.show();
    QTest::mouseClick(sheet.formSwitch(), Qt::LeftButton, {},
        sheet.formSwitch()->segmentRect(SetCreditPayDateSheet::kFormDaysAfter).center());
    EXPECT_EQ(sheet.form(), SetCreditPayDateSheet::kFormDaysAfter);
    EXPECT_EQ(sheet.grid()->selected(), -1); // switching the form clears the mark
    EXPECT_NE(sheet.grid()->cell(31), nullptr); // 1 to 31 days as well
    sheet.grid()->cell(3)->click();
    sheet.setForm(SetCreditPayDateSheet::kFormFixed);
    // The sheet still answers after its first answer, and the form set by code counts as much as
    // one set by a click.
    sheet.grid()->cell(3)->click();
    EXPECT_EQ(answers, (QStringList { QStringLiteral("3d"), QStringLiteral("3") }));
}

} // namespace
