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
    BillStatItem item;
    item.type = bill.type;
    StatSet &set = item.statSet;

    const CurrencyExtra *record = bill.getCurrencyExtra();
    double a = record ? bill.getMoneyInBase(convertCurrency, baseCurrency) : bill.money;
    const double r = bill.getTotalRefundMoneyStat(convertCurrency, baseCurrency);

    // The fee is stored in the bill's source currency: it is converted with the same ratio as
    // the amount (amount in the wanted currency over the source amount).
    double f = bill.extra ? bill.extra->transfee : 0;
    if (f != 0 && record && record->srcValue > 0 && a != record->srcValue)
        f = Decimal::round(f * a / record->srcValue, Decimal::kPlaces);

    const bool counted = budgetMode ? !bill.isNotBudget() : !bill.isNotCount();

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
        if (!bill.hasBaoxiaoedCompat()) {
            set.addNotBaoXiao(b);
            a = 0;
        } else {
            const double x = bill.getBaoXiaoedMoneyStat(convertCurrency, baseCurrency);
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

    if (bill.images)
        set.addImageCount(bill.images->size());

    if (a != 0 && bill.extra) {
        const bool notCount = bill.isNotCount();
        const bool notBudget = bill.isNotBudget();
        if (notCount && notBudget)
            set.addTotalFlagBoth(a);
        else if (notBudget)
            set.addTotalFlagNotBudget(a);
        else if (notCount)
            set.addTotalFlagNotCount(a);
    }
    return item;
}
