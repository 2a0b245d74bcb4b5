#pragma once

#include "base/records/bill.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/state_holder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The bills selected on the reimbursement page, shared by the page, its action panel and the
// finish form: by id, in the order selected. Every change emits `changed()` once.
class SelectBillNotifier : public StateHolderBase
{
public:
    using StateHolderBase::StateHolderBase;

    // Removes the bill when selected (false), else adds it (true).
    bool toggle(const Bill &bill);
    bool contains(qint64 billId) const { return bills_.contains(billId); }
    void addAll(const QList<Bill> &bills);
    void removeAll(const QList<Bill> &bills);
    void clear();
    qsizetype length() const { return order_.size(); }
    bool isEmpty() const { return order_.isEmpty(); }
    // The selected bills in the order selected.
    QList<Bill> list() const;

    // The two-decimal sum of the remaining amounts (Bill::getRealMoney) above 0.
    double totalMoney(
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency()) const;
    // The sum of the reimbursed amounts of the bills that count as reimbursed.
    double totalEDMoney() const;
    // Whether some selected bill counts as reimbursed.
    bool hasReimbursed() const;

    // The currency key of a bill: its currency record's source currency, or a key of its own
    // for a bill without record, equal to no currency code (the base currency's included).
    static QString currencyKey(const Bill &bill);
    // The currency keys of the selection.
    QSet<QString> currencyKeys() const;
    // The source currency of the first selected bill's record; null without a record or
    // without a selection (the base currency).
    QString firstSourceCurrency() const;

private:
    bool insert(const Bill &bill);
    bool erase(qint64 billId);

    QHash<qint64, Bill> bills_;
    QList<qint64> order_;
};
