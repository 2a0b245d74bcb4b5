#pragma once

#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Database;

// The bills of one import pack for its page (`BillListByImportPack`): the signed-in user's
// bills carrying the pack's id, not deleted, grouped by day with the year in the day titles and
// their totals, in the chosen time order (newest first at the start).
class ImportPackBillsPresenter : public QObject
{
public:
    // `userId` gives the signed-in user's id at each load (null: the account's; "" when nobody
    // is signed in); `db` null: the application's database.
    ImportPackBillsPresenter(qint64 packId, Database *db = nullptr,
        std::function<QString()> userId = nullptr, QObject *parent = nullptr);

    // The grouped list; null while nothing is loaded or when the load failed.
    StateHolder<std::shared_ptr<const RangeBillListDay>> list;

    qint64 packId() const { return packId_; }
    bool sortByTimeDesc() const { return sortByTimeDesc_; }

    // Reads the pack again in the current order; a failure leaves the list absent and is
    // reported as a handled error.
    void load();
    // Flips the time order and loads again.
    void flipOrder();

    // The page title: `base` followed by "(n)" when the pack has more than 5 bills.
    static QString title(const QString &base, const RangeBillListDay *list);

private:
    qint64 packId_;
    Database *db_;
    std::function<QString()> userId_;
    bool sortByTimeDesc_ = true;
};
