// The repeat task editor's widgets: the money dialog, the bill mark row and the repeat picker,
// opened in a window as the editor opens them.

#include "gui/billflag/bill_flag_dialog.h"
#include "gui/cycle/bill_flag_setting_widget.h"
#include "gui/cycle/bill_money_input_dialog.h"
#include "gui/cycle/repeat_task_repeat_picker.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/pickers/number_wheel.h"

#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// Drives three widgets of the repeat task editor and checks what each hands back through its
// callback. Dialogs that go through the navigator are fetched by type with shown(), which turns
// the event loop until they have arrived; the others are built on the stack and worked through
// their accessors. Answers land in a local optional or list, so a test can tell no answer from an
// answer of zeros, and refusals are read from the recorded toasts.
class RepeatWidgetsTest : public KitWindowTest
{
protected:
    template<typename T> T *shown()
    {
        T *found = nullptr;
        // The search starts afresh at each poll, so a route that has gone leaves no stale pointer
        // behind. Null comes back if the wait ends without a T, so callers assert on it.
        spinUntil([&] {
            QWidget *topRoute = nav->top();
            found = topRoute ? qobject_cast<T *>(topRoute) : nullptr;
            if (!found && topRoute)
                found = topRoute->findChild<T *>();
            return found != nullptr;
        });
        return found;
    }

    TempSettings settings;
    RecordingToasts toasts;
};

} // namespace

TEST_F(RepeatWidgetsTest, MoneyDialogExcludesFeeAndCouponAndReturnsOnlyOnConfirm)
{
    std::optional<QPair<double, double>> result;
    // The second number carries a sign: -3 opens as a coupon of 3 with a blank fee, and the coupon
    // of 2 typed later comes back as -2.
    BillMoneyInputDialog::show(home, 2, { 250, -3 }, [&](QPair<double, double> v) { result = v; });
    auto *dialog = shown<BillMoneyInputDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->amountItem()->text(), "250");
    EXPECT_EQ(dialog->couponItem()->text(), "3");
    EXPECT_EQ(dialog->feeItem()->text(), "");

    dialog->feeItem()->lineEdit()->setText("1");
    EXPECT_EQ(dialog->couponItem()->text(), "");
    dialog->couponItem()->lineEdit()->setText("2");
    EXPECT_EQ(dialog->feeItem()->text(), "");

    // One hundredth above the amount of 250, so the limit itself is what gets tested.
    dialog->couponItem()->lineEdit()->setText("250.01");
    dialog->onConfirm();
    EXPECT_EQ(
        toasts.messages(), QStringList { "Coupon amount cannot be greater than total amount" });
    EXPECT_FALSE(result);
    // A field can hold the focus only in an active window, so the check gives way where the
    // desktop did not activate this one.
    EXPECT_TRUE(dialog->couponItem()->lineEdit()->hasFocus() || !dialog->isActiveWindow());

    dialog->couponItem()->lineEdit()->setText("2");
    dialog->confirmButton()->click();
    EXPECT_EQ(result, (QPair<double, double>(250, -2)));
    EXPECT_TRUE(spinUntil([&] { return nav->top() == home; }));
}

TEST_F(RepeatWidgetsTest, MoneyDialogOfAnIncomeHasOnlyTheAmount)
{
    BillMoneyInputDialog dialog(1, { 50, 0 }, {});
    EXPECT_FALSE(dialog.couponItem());
    EXPECT_FALSE(dialog.feeItem());
    // Type 0 offers a coupon but no fee, and a positive 2 is not taken for a coupon, so its field
    // stays blank.
    BillMoneyInputDialog expense(0, { 100, 2 }, {});
    EXPECT_TRUE(expense.couponItem());
    EXPECT_FALSE(expense.feeItem());
    EXPECT_EQ(expense.couponItem()->text(), "");
}

TEST_F(RepeatWidgetsTest, BillFlagRowShowsTheMarksAndPassesEveryAnswerOn)
{
    QList<QPair<bool, qint64>> answers;
    BillFlagSettingWidget row(
        1, 0,
        [&](bool on, qint64 flags) {
            answers.append({ on, flags });
        },
        QString());
    ASSERT_TRUE(row.tagLabel());
    EXPECT_EQ(row.tagLabel()->text(), "Exclude from Income & Expense");

    row.openBillFlagDialog();
    auto *dialog = shown<BillFlagDialog>();
    ASSERT_TRUE(dialog);
    dialog->onConfirm(); // unchanged marks are still reported
    EXPECT_EQ(answers, (QList<QPair<bool, qint64>> { { true, 1 } }));

    // Calls the handler without a dialog: 0 removes the label, 3 brings it back with one text for
    // both marks. Either call is reported too, which makes three answers in all.
    row.onDialogResult(true, 0);
    EXPECT_FALSE(row.tagLabel());
    row.onDialogResult(true, 3);
    EXPECT_EQ(row.tagLabel()->text(), "Exclude from I&E & Budget");
    EXPECT_EQ(answers.size(), 3);
}

TEST_F(RepeatWidgetsTest, RepeatPickerChipsWheelsAndConfirm)
{
    std::optional<QPair<QString, std::optional<QStringList>>> result;
    RepeatTaskRepeatPicker picker(
        std::nullopt, [&](const QString &type, const std::optional<QStringList> &values) {
            result = { type, values };
        });
    ASSERT_EQ(picker.kindChips().size(), 5);
    EXPECT_TRUE(picker.kindChips()[2]->isMarked()); // Monthly
    // 31 days and "End of Month": index n holds day n + 1, so index 30 is the 31st.
    ASSERT_EQ(picker.valueChips().size(), 32);
    EXPECT_EQ(picker.valueChips()[31]->text(), "End of Month");
    // The 31st is chosen before the 1st, yet the answer lists "1" first: the result follows the
    // days, not the clicks.
    picker.valueChips()[30]->click();
    picker.valueChips()[0]->click();
    EXPECT_TRUE(picker.valueChips()[30]->isMarked());

    picker.kindChips()[3]->click(); // Yearly
    ASSERT_TRUE(picker.monthWheel());
    picker.monthWheel()->stepBy(1); // February
    picker.dayWheel()->stepBy(30); // wraps within February's 29 days
    EXPECT_EQ(picker.dayWheel()->maximum(), 29);
    picker.addYearDate();
    ASSERT_EQ(picker.valueChips().size(), 1);
    const QString added = picker.valueChips()[0]->text().trimmed();
    // Checks the month alone, leaving open on which day the wrapped wheel stops.
    EXPECT_TRUE(added.startsWith("2-"));

    picker.kindChips()[2]->click(); // back to Monthly: the days are still chosen
    picker.onConfirm();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, "month");
    EXPECT_EQ(result->second, (QStringList { "1", "31" }));
}
