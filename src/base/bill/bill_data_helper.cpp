/*
 * Turns the stored amounts of a bill into the texts shown for it. It first settles the gross and
 * net amounts and the currency sign, then builds the fee, refund and reimbursement texts, and then
 * takes refunds and reimbursements off the net amount to get the actual amount and the type it is
 * shown under. The sign chosen at the start is shared by the later texts through the money lambda,
 * except for the converted amount, which carries its own.
 */
#include "base/bill/bill_data_helper.h"

#include "base/intl/s.h"
#include "base/utils/decimal.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

#include <cmath>

namespace {

bool sameCents(double a, double b)
{
    return Decimal::sub(a, b) == 0;
}

} // namespace

BillMoneyItems BillDataHelper::getDisplayMoney(const Bill &bill, bool withReal)
{
    const S &s = S::current();
    const QString space = s.common_money_space();
    const double fee = bill.extra ? bill.extra->transfee : 0;
    const CurrencyExtra *curr = bill.extra && bill.extra->curr ? &*bill.extra->curr : nullptr;

    BillMoneyItems items;
    double gross = bill.money;
    double net = bill.money;
    QString sign;
    if (!curr) {
        sign = CurrencySigns::getCommonCurrencySign();
        // Without a currency record the stored money is already net, so the fee or coupon is added
        // back: 95 with a coupon of -5 gives a gross of 100.
        if (fee != 0)
            gross = bill.money + std::abs(fee);
    } else {
        gross = curr->srcValue;
        // With a record the source value is the gross, so here the fee or coupon comes off: 100
        // with -10 gives a net of 90.
        net = fee != 0 ? Decimal::sub(curr->srcValue, std::abs(fee)) : curr->srcValue;
        sign = CurrencySigns::getCurrencySign(curr->srcSymbol);
        if (!curr->baseSymbol.isEmpty() && curr->baseValue > 0
            && curr->baseSymbol != curr->srcSymbol) {
            items.currencyStr = QStringLiteral("≈")
                + formatMoney(
                    curr->baseValue, bill.type, CurrencySigns::getCurrencySign(curr->baseSymbol));
        } else if (!curr->targetSymbol.isEmpty() && curr->targetValue > 0) {
            items.currencyStr = QStringLiteral("=")
                + formatMoney(curr->targetValue, bill.type,
                    CurrencySigns::getCurrencySign(curr->targetSymbol));
        }
    }
    const auto money
        = [&sign](double value, int type = -1) { return formatMoney(value, type, sign); };

    QString feeText;
    if (fee > 0)
        feeText = s.fee() + space + money(fee);
    else if (fee < 0)
        feeText = s.coupon_short() + space + money(std::abs(fee));
    bool explained = fee != 0;

    double refunded = 0;
    QString refundText;
    if (bill.hasRefunded()) {
        refunded = bill.getTotalRefundMoney();
        refundText = sameCents(net, refunded) ? s.refund_money_all()
                                              : s.refund_money_prefix() + space + money(refunded);
        explained = true;
    }
    double reimbursed = 0;
    QString reimbursedText;
    if (bill.hasBaoxiaoedCompat()) {
        reimbursed = bill.getBaoXiaoedMoneyCompat();
        reimbursedText = sameCents(net, reimbursed)
            ? s.baoxiao_money_all()
            : s.baoxiao_money_prefix() + space + money(reimbursed);
        explained = true;
    }

    // The actual amount and the type it is shown under.
    double actual = net;
    int displayType = bill.type;
    const int flipped = bill.type == Bill::kTypeIncome ? Bill::kTypeSpend : Bill::kTypeIncome;
    // An expense of 100 with 80 refunded and 30 reimbursed leaves 100 - 80 - 30 = -10, shown as an
    // income of 10.
    if (refunded > 0) {
        actual = Decimal::sub(net, refunded);
        if (reimbursed > 0)
            actual = Decimal::sub(actual, reimbursed);
        if (actual < 0) {
            actual = std::abs(actual);
            displayType = flipped;
        }
    } else if (reimbursed > 0) {
        // Without refunds the sign of the rest alone picks the type: 100 reimbursed with 120 shows
        // as an income of 20, with 70 as an expense of 30. A rest of exactly 0 keeps the bill's
        // own type.
        actual = Decimal::sub(net, reimbursed);
        if (actual > 0) {
            displayType = Bill::kTypeSpend;
        } else if (actual < 0) {
            actual = std::abs(actual);
            displayType = Bill::kTypeIncome;
        }
    }

    const bool showsGross = bill.type == Bill::kTypeTransfer || bill.type == Bill::kTypeCreditRepay;
    items.displayType = displayType;
    items.moneyStr = money(showsGross ? gross : actual, displayType);
    items.totalMoneyStr = money(gross, bill.type);
    for (const QString &text : { refundText, reimbursedText, feeText }) {
        if (!text.isEmpty())
            items.subItems << text;
    }
    if (withReal && explained) {
        QString label;
        switch (bill.type) {
        case Bill::kTypeSpend:
        case Bill::kTypeIncome:
        case Bill::kTypeBaoxiao:
            label = displayType == Bill::kTypeIncome ? s.income_real() : s.spend_real();
            break;
        case Bill::kTypeTransfer:
        case Bill::kTypeCreditRepay:
            // The actual amount of a transfer is its net. With a fee that is what arrives, so 100
            // with a fee of 2 reads 98 in; otherwise it is what left the out account.
            label = fee > 0 ? s.transfer_in_real() : s.transfer_out_real();
            break;
        default:
            break;
        }
        items.subItems << label + space + money(actual);
    }
    return items;
}
