#include "base/records/bill_list/bill_stat_item.h"

#include "base/records/bill.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_settings.h"

#include <cmath>

namespace {

using Adder = void (StatSet::*)(double);

// The amount less its refunds. Refunds beyond the amount leave 0 and add the excess through
// `addExcess` (refund income for an expense, refund spend for an income) when the bill counts.
double netOfRefunds(StatSet &set, double amount, double refunds, bool counted, Adder addExcess)
{
    if (!(refunds > 0))
        return amount;
    const double n = Decimal::sub(amount, refunds);
    if (n > 0)
        return n;
    if (counted)
        (set.*addExcess)(std::fabs(n));
    return 0;
}

} // namespace

BillStatItem BillStatItem::fromBill(const Bill &bill, const QString &convertCurrency)
{
    return fromBill2(bill, false, convertCurrency);
}

BillStatItem BillStatItem::fromBill2(
    const Bill &bill, bool budgetMode, const QString &convertCurrency)
{
    return fromBill2(bill, budgetMode, convertCurrency, MoneySettings::current().getBaseCurrency());
}

BillStatItem BillStatItem::fromBill2(
    const Bill &bill, bool budgetMode, const QString &convertCurrency, const QString &baseCurrency)
{
    BillStatInput input;
    input.type = bill.type;
    input.money = bill.money;
    input.extra = bill.extra ? &*bill.extra : nullptr;
    input.refunds = bill.getTotalRefundMoneyStat(convertCurrency, baseCurrency);
    input.baoxiaoed = bill.getBaoXiaoedMoneyStat(convertCurrency, baseCurrency);
    input.imageCount = bill.images ? bill.images->size() : 0;
    return fromInput(input, budgetMode, convertCurrency, baseCurrency);
}

BillStatItem BillStatItem::fromInput(const BillStatInput &bill, bool budgetMode,
    const QString &convertCurrency, const QString &baseCurrency)
{
    BillStatItem item;
    item.type = bill.type;
    StatSet &set = item.statSet;

    const BillExtra *extra = bill.extra;
    const CurrencyExtra *record = extra && extra->curr ? &*extra->curr : nullptr;
    double a = record
        ? Bill::getValueFromCurrency(convertCurrency, record, baseCurrency).value_or(bill.money)
        : bill.money;
    const double r = bill.refunds;

    // The fee is stored in the bill's source currency: it is converted with the same ratio as
    // the amount (amount in the wanted currency over the source amount).
    double f = extra ? extra->transfee : 0;
    if (f != 0 && record && record->srcValue > 0 && a != record->srcValue)
        f = Decimal::round(f * a / record->srcValue, Decimal::kPlaces);

    const bool notCount = extra && extra->isHasFlag(BillExtra::kFlagNotCount);
    const bool notBudget = extra && extra->isHasFlag(BillExtra::kFlagNotBudget);
    const bool counted = budgetMode ? !notBudget : !notCount;
    const bool baoxiaoed = bill.type == Bill::kTypeBaoxiao && extra
        && (extra->baoxiaoed == 1 || extra->hasBaoXiaoEdV2());

    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeInterestSpend:
        a = netOfRefunds(set, a, r, counted, &StatSet::addRefundIncome);
        if (counted)
            set.addPureSpend(a);
        break;
    case Bill::kTypeIncome:
    case Bill::kTypeInterestIncome:
        a = netOfRefunds(set, a, r, counted, &StatSet::addRefundSpend);
        if (counted)
            set.addPureIncome(a);
        break;
    case Bill::kTypeBaoxiao: {
        const double b = netOfRefunds(set, a, r, counted, &StatSet::addRefundIncome);
        set.addTotalBaoXiao(b);
        set.addBaoxiaoWithRefund(a);
        if (!baoxiaoed) {
            set.addNotBaoXiao(b);
            a = 0;
        } else {
            const double x = bill.baoxiaoed;
            const double d = Decimal::sub(b, x);
            set.addHasBaoXiao(x);
            if (d > 0) {
                if (counted)
                    set.addBaoxiaoSpend(d);
                a = d;
            } else {
                if (counted)
                    set.addBaoxiaoIncome(std::fabs(d));
                a = std::fabs(d);
            }
        }
        break;
    }
    case Bill::kTypeTransfer:
        set.addTransfer(a);
        a = 0;
        break;
    case Bill::kTypeCreditRepay:
        set.addCreditHuanKuan(a);
        a = 0;
        break;
    case Bill::kTypeRefund:
        set.addRefund(a);
        a = 0;
        break;
    case Bill::kTypeBaoxiaoRecord:
        set.addEDBaoxiao(a);
        a = 0;
        break;
    default:
        a = 0;
        break;
    }

    if (counted) {
        if (f > 0)
            set.addTransferFee(f);
        else if (f < 0)
            set.addCoupon(std::fabs(f));
    }

    set.addImageCount(bill.imageCount);

    if (a != 0 && extra) {
        if (notCount && notBudget)
            set.addTotalFlagBoth(a);
        else if (notBudget)
            set.addTotalFlagNotBudget(a);
        else if (notCount)
            set.addTotalFlagNotCount(a);
    }
    return item;
}
