#pragma once

#include "base/billflag/bill_flag_state.h"
#include "gui/navigation/base_page.h"

#include <functional>

class NXCheckBox;
class NXSwitchWidget;
class QAbstractButton;
class QLabel;

// The bill mark dialog, shown in a sheet: the title "Bill Mark" with the feature switch, the
// check box "Exclude from Income & Expense", for every type but income "Exclude from Budget",
// "Confirm" and the link "What is Bill Mark?". Confirm closes the sheet and reports (switch on,
// bits). Switching the feature off asks first; confirmed, it stores the switch as off, tells
// the server, closes and reports (false, 0); cancelled, the switch is on again. Closing the
// sheet any other way reports nothing.
class BillFlagDialog : public BasePage
{
    Q_OBJECT
public:
    using OnResult = std::function<void(bool on, qint64 bits)>;

    // `userId`: the signed-in user's id (empty: the server is not told of a switch-off).
    BillFlagDialog(
        qint64 bits, int billType, OnResult onResult, QString userId, QWidget *parent = nullptr);

    const BillFlagState &state() const { return state_; }
    NXSwitchWidget *featureSwitch() const { return switch_; }
    NXCheckBox *notCountBox() const { return notCount_; }
    NXCheckBox *notBudgetBox() const { return notBudget_; }
    QAbstractButton *confirmButton() const { return confirm_; }

    // The switch's change handler (the switch flipped to `on`).
    void onSwitch(bool on);
    void onConfirm();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();

    BillFlagState state_;
    OnResult onResult_;
    QString userId_;
    QLabel *title_;
    NXSwitchWidget *switch_;
    NXCheckBox *notCount_;
    QLabel *notCountText_;
    QWidget *budgetRow_;
    NXCheckBox *notBudget_;
    QLabel *notBudgetText_;
    QAbstractButton *confirm_;
    QLabel *guide_;
    bool reported_ = false;
};
