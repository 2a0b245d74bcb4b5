#pragma once

#include "base/cycle/bill_money_input_state.h"

#include <QPair>
#include <QWidget>

#include <functional>

class DialogButton;
class OptionEditItem;

// The dialog of a repeat task's money: the total amount and, by bill type, a coupon (every type
// but income) and a fee (transfers and repayments), of which at most one holds a value. Confirm
// hands (amount, signed fee: above 0 a fee, below 0 a coupon) to the callback and closes; a
// refused Confirm shows its toast and focuses the field at fault; Cancel and a tap outside call
// nothing. The help icon opens the tips on fee and coupon.
class BillMoneyInputDialog : public QWidget
{
    Q_OBJECT
public:
    using OnResult = std::function<void(QPair<double, double>)>;

    BillMoneyInputDialog(
        int billType, QPair<double, double> values, OnResult onResult, QWidget *parent = nullptr);

    // Opens the dialog over `context`; returns at once.
    static void show(
        QWidget *context, int billType, QPair<double, double> values, OnResult onResult);

    OptionEditItem *amountItem() const { return amount_; }
    OptionEditItem *feeItem() const { return fee_; } // null without a fee row
    OptionEditItem *couponItem() const { return coupon_; } // null without a coupon row
    DialogButton *confirmButton() const { return confirm_; }

    void onConfirm();
    void showTipsSheet();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Row { Amount, Coupon, Fee };
    OptionEditItem *buildInputWidget(const QString &title, Row row);

    BillMoneyInputState state_;
    OnResult onResult_;
    OptionEditItem *amount_ = nullptr;
    OptionEditItem *fee_ = nullptr;
    OptionEditItem *coupon_ = nullptr;
    DialogButton *confirm_ = nullptr;
};
