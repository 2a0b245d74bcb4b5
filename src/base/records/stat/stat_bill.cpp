/*
 * Works out what a bill adds to the statistics from a reduced row. fromBill copies the needed
 * fields and turns loaded refund and reimbursement bills into links; statItem feeds these to
 * BillStatItem::fromInput, while countedSpend takes a shorter path to the spend total alone. The
 * two paths must agree, so a change to how fromInput treats refunds, fees or the not-counted flag
 * has to be repeated in countedSpend.
 */
#include "base/records/stat/stat_bill.h"

#include "base/records/bill.h"
#include "base/utils/decimal.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

StatLinkedBill statLinkedOf(const Bill &bill)
{
    StatLinkedBill linked;
    linked.id = bill.id;
    linked.money = bill.money;
    if (const CurrencyExtra *record = bill.getCurrencyExtra())
        linked.curr = *record;
    return linked;
}

std::optional<QList<StatLinkedBill>> statLinkedListOf(const std::optional<QList<Bill>> &bills)
{
    // None and an empty list stay distinct in the row, though statLinkedSum gives 0 for both.
    if (!bills)
        return std::nullopt;
    QList<StatLinkedBill> list;
    list.reserve(bills->size());
    for (const Bill &bill : *bills)
        list.append(statLinkedOf(bill));
    return list;
}

// Bill::getSubBillsMoneyStat over linked rows.
double statLinkedSum(
    const std::optional<QList<StatLinkedBill>> &bills, const QString &symbol, const QString &base)
{
    if (!bills || bills->isEmpty())
        return 0;
    QList<double> amounts;
    amounts.reserve(bills->size());
    // Each amount is converted before the sum, since linked bills may carry different currencies.
    for (const StatLinkedBill &b : *bills)
        amounts.append(b.moneyIn(symbol, base));
    return Decimal::addM(amounts);
}

} // namespace

double StatLinkedBill::moneyIn(const QString &symbol, const QString &baseCurrency) const
{
    // When the conversion gives no value, the recorded money is used as it stands.
    return Bill::getValueFromCurrency(symbol, curr ? &*curr : nullptr, baseCurrency)
        .value_or(money);
}

StatBill StatBill::fromBill(const Bill &bill)
{
    StatBill row;
    row.id = bill.id;
    row.time = bill.time;
    row.packId = bill.packId;
    row.bookId = bill.bookId;
    row.money = bill.money;
    row.cateid = bill.cateid;
    row.type = bill.type;
    row.status = bill.status;
    row.imageCount = bill.images ? bill.images->size() : 0;
    row.userid = bill.userid;
    row.userName = bill.userName;
    // The category and the extra data are copied, so the row stays valid after the bill is gone.
    if (bill.category)
        row.category = std::make_shared<const Category>(*bill.category);
    if (bill.extra)
        row.extra = std::make_shared<const BillExtra>(*bill.extra);
    // Null links mean that neither list was loaded; a loaded but empty list still creates the
    // object.
    if (bill.refundBills || bill.baoxiaoBills) {
        auto links = std::make_shared<StatLinks>();
        links->refundBills = statLinkedListOf(bill.refundBills);
        links->baoxiaoBills = statLinkedListOf(bill.baoxiaoBills);
        row.links = std::move(links);
    }
    return row;
}

BillStatItem StatBill::statItem(
    bool budgetMode, const QString &convertCurrency, const QString &baseCurrency) const
{
    BillStatInput input;
    input.type = type;
    input.money = money;
    input.extra = extra.get();
    input.imageCount = imageCount;
    if (extra && links) {
        // As Bill::getTotalRefundMoneyStat and Bill::getBaoXiaoedMoneyStat.
        if (extra->rfds && !extra->rfds->isEmpty())
            input.refunds = statLinkedSum(links->refundBills, convertCurrency, baseCurrency);
        if (type == Bill::kTypeBaoxiao && extra->hasBaoXiaoEdV2())
            input.baoxiaoed = statLinkedSum(links->baoxiaoBills, convertCurrency, baseCurrency);
    }
    return BillStatItem::fromInput(input, budgetMode, convertCurrency, baseCurrency);
}

double StatBill::countedSpend(const QString &baseCurrency) const
{
    // Follows BillStatItem::fromInput for the expense types with budget mode off.
    if (!extra)
        return Decimal::round(money, Decimal::kPlaces);
    // The flag comes before all amounts, so it drops the fee as well.
    if (extra->isHasFlag(BillExtra::kFlagNotCount))
        return 0;
    const CurrencyExtra *record = extra->curr ? &*extra->curr : nullptr;
    double amount = record
        ? Bill::getValueFromCurrency(QString(), record, baseCurrency).value_or(money)
        : money;
    double fee = extra->transfee;
    // The fee follows the rate of the amount: a srcValue of 200 that became an amount of 100 turns
    // a fee of 10 into 5. The test for a srcValue above 0 also guards the division.
    if (fee != 0 && record && record->srcValue > 0 && amount != record->srcValue)
        fee = Decimal::round(fee * amount / record->srcValue, Decimal::kPlaces);
    // Refunds come off only after the fee is scaled; taken off earlier, they would distort the
    // rate amount / srcValue.
    if (links && extra->rfds && !extra->rfds->isEmpty()) {
        const double refunds = statLinkedSum(links->refundBills, QString(), baseCurrency);
        if (refunds > 0) {
            // Refunds above the amount leave 0, not a negative spend: 30 less 50 counts as 0, and
            // a positive fee is still added to it.
            const double net = Decimal::sub(amount, refunds);
            amount = net > 0 ? net : 0;
        }
    }
    // StatSet::totalSpend sums its parts (here the amount and the fee) and rounds the sum.
    return Decimal::round(amount + (fee > 0 ? fee : 0), Decimal::kPlaces);
}

bool StatBill::isAllSpend() const
{
    return type == Bill::kTypeSpend || type == Bill::kTypeInterestSpend;
}

bool StatBill::isAllIncome() const
{
    return type == Bill::kTypeIncome || type == Bill::kTypeInterestIncome;
}

bool StatBill::hasBaoxiaoedCompat() const
{
    return type == Bill::kTypeBaoxiao && extra
        && (extra->baoxiaoed == 1 || extra->hasBaoXiaoEdV2());
}

void StatBill::sortByTime(QList<StatBill> &bills)
{
    // Each step uses a strict comparison, as the sort requires: with >=, two equal rows would each
    // come before the other. At equal times, packId 7 goes before packId 3.
    const auto before = [](const StatBill &a, const StatBill &b) {
        if (a.time != b.time)
            return a.time > b.time;
        if (a.packId != b.packId)
            return a.packId > b.packId;
        return a.id > b.id;
    };
    // Lists read in the bill order (the statistics read of several books) are left as they are.
    const StatBill *data = std::as_const(bills).constData();
    if (std::is_sorted(data, data + bills.size(), before))
        return;
    // Sorted through an index, then placed once.
    std::vector<qsizetype> order(static_cast<size_t>(bills.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Only indexes move during the sort. `data` must stay valid until it ends, so the non-const
    // bills[i], which may detach the list, is used only afterwards.
    std::stable_sort(order.begin(), order.end(),
        [data, &before](qsizetype x, qsizetype y) { return before(data[x], data[y]); });
    QList<StatBill> sorted;
    sorted.reserve(bills.size());
    // `order` holds each index once, so no row is moved from twice.
    for (qsizetype i : order)
        sorted.append(std::move(bills[i]));
    bills = std::move(sorted);
}
