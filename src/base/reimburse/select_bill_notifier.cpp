#include "base/reimburse/select_bill_notifier.h"

#include "base/utils/decimal.h"

bool SelectBillNotifier::insert(const Bill &bill)
{
    if (bills_.contains(bill.id)) {
        bills_[bill.id] = bill;
        return false;
    }
    bills_.insert(bill.id, bill);
    order_.append(bill.id);
    return true;
}

bool SelectBillNotifier::erase(qint64 billId)
{
    if (!bills_.remove(billId))
        return false;
    order_.removeOne(billId);
    return true;
}

bool SelectBillNotifier::toggle(const Bill &bill)
{
    const bool added = !contains(bill.id);
    if (added)
        insert(bill);
    else
        erase(bill.id);
    Q_EMIT changed();
    return added;
}

void SelectBillNotifier::addAll(const QList<Bill> &bills)
{
    for (const Bill &bill : bills)
        insert(bill);
    Q_EMIT changed();
}

void SelectBillNotifier::removeAll(const QList<Bill> &bills)
{
    if (bills.size() > 64) {
        QSet<qint64> gone;
        for (const Bill &bill : bills)
            gone.insert(bill.id);
        for (qint64 id : gone)
            bills_.remove(id);
        order_.removeIf([&gone](qint64 id) { return gone.contains(id); });
    } else {
        for (const Bill &bill : bills)
            erase(bill.id);
    }
    Q_EMIT changed();
}

void SelectBillNotifier::clear()
{
    bills_.clear();
    order_.clear();
    Q_EMIT changed();
}

QList<Bill> SelectBillNotifier::list() const
{
    QList<Bill> out;
    out.reserve(order_.size());
    for (qint64 id : order_)
        out.append(bills_.value(id));
    return out;
}

double SelectBillNotifier::totalMoney(const QString &baseCurrency) const
{
    double total = 0;
    for (qint64 id : order_) {
        const double rest = bills_.value(id).getRealMoney(baseCurrency);
        if (rest > 0)
            total = Decimal::add(total, rest);
    }
    return total;
}

double SelectBillNotifier::totalEDMoney() const
{
    double total = 0;
    for (qint64 id : order_) {
        const Bill &bill = bills_.find(id).value();
        if (bill.hasBaoxiaoedCompat())
            total += bill.getBaoXiaoedMoneyCompat();
    }
    return total;
}

bool SelectBillNotifier::hasReimbursed() const
{
    for (const Bill &bill : bills_)
        if (bill.hasBaoxiaoedCompat())
            return true;
    return false;
}

QString SelectBillNotifier::currencyKey(const Bill &bill)
{
    const CurrencyExtra *record = bill.getCurrencyExtra();
    // Codes carry a prefix, so the key of a bill without record equals none of them.
    return record ? QStringLiteral("c:") + record->srcSymbol : QStringLiteral("\x01none");
}

QSet<QString> SelectBillNotifier::currencyKeys() const
{
    QSet<QString> keys;
    for (const Bill &bill : bills_)
        keys.insert(currencyKey(bill));
    return keys;
}

QString SelectBillNotifier::firstSourceCurrency() const
{
    if (order_.isEmpty())
        return QString();
    const CurrencyExtra *record = bills_.find(order_.first()).value().getCurrencyExtra();
    return record ? record->srcSymbol : QString();
}
