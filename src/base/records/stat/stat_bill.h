#pragma once

#include "base/records/bill_extra.h"
#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/category.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Bill;

// A refund or reimbursement bill as far as the figures of its source bill read it.
struct StatLinkedBill
{
    qint64 id = -1;
    double money = 0;
    std::optional<CurrencyExtra> curr;

    // Its amount in `symbol` (null: the base currency), as Bill::getMoneyInBase gives it.
    double moneyIn(const QString &symbol, const QString &baseCurrency) const;
};

// The refund and reimbursement bills of one bill (those that exist), in the order its extra
// data names them. Only bills with refunds or reimbursement records have one.
struct StatLinks
{
    std::optional<QList<StatLinkedBill>> refundBills;
    std::optional<QList<StatLinkedBill>> baoxiaoBills;
};

// One bill as the statistics engine reads and keeps it: only what its figures, its series
// entry, its category and its member need. Texts, the category and the extra data are shared
// among the bills of one read (most bills repeat their author, category and default extra
// text), so a bill is a small row rather than a full `Bill`. A view that shows one of these
// bills in full reads it by id (BillDao::findById).
class StatBill
{
public:
    qint64 id = -1;
    qint64 time = 0;
    qint64 packId = -1;
    qint64 bookId = -1;
    double money = 0;
    std::optional<qint64> cateid;
    int type = 0;
    int status = 0;
    qint64 imageCount = 0;
    QString userid;
    QString userName;
    std::shared_ptr<const Category> category; // null: none or not found
    std::shared_ptr<const BillExtra> extra; // null: no extra data
    std::shared_ptr<const StatLinks> links; // null: no refund or reimbursement bill found

    // The row of a full bill; its loaded refund and reimbursement bills become its links.
    static StatBill fromBill(const Bill &bill);

    // The bill's contribution, exactly as BillStatItem::fromBill2 gives it for the full bill.
    BillStatItem statItem(
        bool budgetMode, const QString &convertCurrency, const QString &baseCurrency) const;
    // What an expense (isAllSpend) adds to the spend total in the base currency: the value of
    // statItem(false, QString(), baseCurrency).statSet.totalSpend(), read without building the
    // item (its amount less refunds, plus a fee, nothing when flagged not counted). For passes
    // over many bills that want only that figure.
    double countedSpend(const QString &baseCurrency) const;

    bool isAllSpend() const;
    bool isAllIncome() const;
    bool hasBaoxiaoedCompat() const;

    // Newest first; ties by import batch, then id (Bill::sortByTime). Stable.
    static void sortByTime(QList<StatBill> &bills);
};
