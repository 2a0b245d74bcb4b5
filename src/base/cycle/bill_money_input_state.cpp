/*
 * Derives the dialog's rows from the bill type, then converts between the field texts and the pair
 * of amount and signed fee: initialTexts splits the sign over two fields, confirm folds them back
 * into one number. Reading is lenient and turns bad text into 0, so confirm has to refuse
 * unreadable text before it reads a field.
 */
#include "base/cycle/bill_money_input_state.h"

#include "base/intl/s.h"
#include "base/utils/money/nx_money_formatter.h"

#include <cmath>

// Type 0 gets the coupon row only, type 1 neither row, type 2 both.
BillMoneyInputState::BillMoneyInputState(int billType)
    : showsCoupon_(billType != 1)
    , showsFee_(billType == 2 || billType == 3)
{ }

double BillMoneyInputState::read(const QString &text)
{
    return NXMoneyFormatter::string2Double(text.trimmed(), 0);
}

QString BillMoneyInputState::fieldText(double value)
{
    return NXMoneyFormatter::format(value, true, false);
}

QString BillMoneyInputState::hint()
{
    return NXMoneyFormatter::format(0, false, false);
}

// For type 2 the pair (100, -5) fills the amount with 100 and the coupon with 5 and leaves the fee
// empty; a part whose row is not shown is left out.
BillMoneyInputState::Texts BillMoneyInputState::initialTexts(double total, double signedFee) const
{
    Texts texts;
    if (showsFee_ && signedFee > 0)
        texts.fee = fieldText(signedFee);
    if (showsCoupon_ && signedFee < 0)
        texts.coupon = fieldText(std::abs(signedFee));
    if (total > 0)
        texts.amount = fieldText(total);
    return texts;
}

bool BillMoneyInputState::couponClearsFee(const QString &couponText) const
{
    return showsFee_ && read(couponText) > 0;
}

bool BillMoneyInputState::feeClearsCoupon(const QString &feeText) const
{
    return showsCoupon_ && read(feeText) > 0;
}

namespace {

// Text that is no amount in the locale's separators ("2,5" where the decimal separator is a
// point): refused, never taken as 0.
bool unreadable(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Empty text is not refused here: an empty fee or coupon means none, and an empty amount is
    // caught later as no money.
    return !trimmed.isEmpty() && !NXMoneyFormatter::readDecimal(trimmed, -1);
}

} // namespace

BillMoneyInputState::Outcome BillMoneyInputState::confirm(
    const QString &amountText, const QString &feeText, const QString &couponText) const
{
    const S &s = S::current();
    if (unreadable(amountText))
        return { std::nullopt, s.money_input_invalid(), Focus::Amount };
    if (showsFee_ && unreadable(feeText))
        return { std::nullopt, s.money_input_invalid(), Focus::Fee };
    if (showsCoupon_ && unreadable(couponText))
        return { std::nullopt, s.money_input_invalid(), Focus::Coupon };
    const double amount = read(amountText);
    // The negated form also refuses NaN, for which every ordered comparison is false.
    if (!(amount > 0))
        return { std::nullopt, s.alert_no_money(), Focus::Amount };
    double signedFee = 0;
    if (showsFee_) {
        const double fee = read(feeText);
        if (fee > amount)
            return { std::nullopt, s.bill_fee_can_not_than_total_money(), Focus::Fee };
        signedFee = fee > 0 ? fee : 0;
    }
    if (showsCoupon_) {
        const double coupon = read(couponText);
        if (coupon > amount)
            return { std::nullopt, s.bill_coupon_can_not_than_total_money(), Focus::Coupon };
        // A coupon above 0 replaces the fee taken above: amount 100 with fee 3 and coupon 5 gives
        // (100, -5).
        if (coupon > 0)
            signedFee = -coupon;
    }
    return { QPair<double, double>(amount, signedFee), QString(), Focus::None };
}
