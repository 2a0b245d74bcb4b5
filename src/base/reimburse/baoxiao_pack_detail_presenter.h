#pragma once

#include "base/records/bill.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;

// The records of one reimbursement pack for its page (`BaoxiaoPackDetailPage`): the signed-in
// user's reimbursement records with the pack bill's pack id and receiving account that are not
// deleted (status 0 waits for its push and is not listed), ordered by their source bills'
// creation, newest first (`Bill::sortBySourceBillTimeDesc`).
class BaoxiaoPackDetailPresenter : public QObject
{
public:
    // `pack`: the pack bill (type 22). `userId` gives the signed-in user's id at each load ("" when
    // nobody is signed in); `db` null: the application's database.
    BaoxiaoPackDetailPresenter(
        Bill pack, Database *db, std::function<QString()> userId, QObject *parent = nullptr);

    // The records; none until the first load has read them (and after a failed load).
    StateHolder<std::optional<QList<Bill>>> records;

    const Bill &pack() const { return pack_; }

    // Reads the records again; a failure leaves none and is reported as a handled error.
    void load();

    // The page title: `base`, followed by "(n)" when there are more than 5 records.
    static QString title(const QString &base, qsizetype count);

private:
    Bill pack_;
    Database *db_;
    std::function<QString()> userId_;
};
