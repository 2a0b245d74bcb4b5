// The bill mark dialog over the editor's window: the budget box by bill type, and switching the
// whole feature off, which is stored and sent to the server.
#include "base/config/user_api_configs.h"
#include "base/records/bill.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"

#include "gui/bill/editor/bill_gui_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the dialog through its own handlers and simulated clicks, and checks what its callback
// reports. Both tests open it through show(), which records each callback as an "on,bits" string
// in results, so one string comparison covers the switch state and the mark bits together.
// Switching off is also checked in the stored config and in the request sent to the fake server.
class BillFlagDialogTest : public EditorWindowTest
{
protected:
    BillFlagDialog *show(qint64 bits, int type)
    {
        auto *dialog = new BillFlagDialog(
            bits, type,
            [this](bool on, qint64 b) { results << QStringLiteral("%1,%2").arg(on).arg(b); },
            QStringLiteral("u1"));
        showSheet(home, dialog);
        spinFor(20);
        return dialog;
    }
    QStringList results;
};

TEST_F(BillFlagDialogTest, IncomeHidesTheBudgetBoxAndConfirmReportsTheBits)
{
    BillFlagDialog *income = show(3, Bill::kTypeIncome);
    // An income bill has no budget box to click, so both incoming bits must come back unchanged as
    // 3.
    EXPECT_TRUE(income->notBudgetBox()->isHidden() || !income->notBudgetBox()->isVisible());
    income->onConfirm();
    EXPECT_EQ(results, QStringList { "1,3" });

    // The callback appends, so the income entry would otherwise still precede the spend result.
    results.clear();
    BillFlagDialog *spend = show(3, Bill::kTypeSpend);
    ASSERT_TRUE(spend->notBudgetBox()->isVisible());
    // The box starts checked because bit 2 is set in 3; the click clears it, leaving 3 - 2 = 1.
    QTest::mouseClick(spend->notBudgetBox(), Qt::LeftButton);
    spend->onConfirm();
    EXPECT_EQ(results, QStringList { "1,1" });
}

TEST_F(BillFlagDialogTest, SwitchingTheFeatureOffStoresAndSendsIt)
{
    api.service.onData(QStringLiteral("user/updateconfig"), nullptr);
    BillFlagDialog *dialog = show(2, Bill::kTypeSpend);
    dialog->onSwitch(false);
    auto *confirm = top<NXDialogReact>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(
        static_cast<QWidget *>(static_cast<QAbstractButton *>(confirm->confirmButton())),
        Qt::LeftButton);
    // The callback and the request are awaited separately, so neither check depends on which
    // happens first.
    ASSERT_TRUE(spinUntil([this] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QStringList { "0,0" });
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());
    ASSERT_TRUE(spinUntil([this] {
        return api.service.lastRequest(QStringLiteral("user/updateconfig")).has_value();
    }));
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("user/updateconfig"))->field(QStringLiteral("v")),
        QStringLiteral("{\"billflag\":false}"));
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
}

} // namespace
