#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class Database;

// The bills of the signed-in user that exist only here so far, for the page that shows what the
// next push will send: status 2 (added or changed) or 0 (deleted), of the user or of nobody
// (saved while signed out), no list-only reimbursement packs (type 22), newest first, at most
// 20,000, grouped by day. The page only shows them and reads them again after each successful
// synchronisation.
class UnSyncBillListPresenter : public QObject
{
public:
    static constexpr qint64 kLimit = 20000;

    // `db` null: the application's database; `userId` "" while nobody is signed in.
    UnSyncBillListPresenter(Database *db, QString userId, QObject *parent = nullptr);

    // The grouped bills; null while loading and after a failed read.
    StateHolder<std::shared_ptr<const RangeBillListDay>> list;
    StateHolder<LoadState> &loadState() { return loader_.state; }

    // Reads the bills again (on the next turn of the event loop).
    void load();
    // "Unsynced Bills", with "(N)" once N >= 1 bills are loaded.
    QString title() const;

    // The read itself, on any connection: the bills with their categories and tags, with only
    // the columns the list shows (shownColumns; a bill's other fields keep a default bill's
    // values).
    static QList<Bill> readUnSync(Database &db, const QString &userId, qint64 limit = kLimit);
    static const std::vector<std::string> &shownColumns();
    // The bill behind a row, read whole for its preview (the shown one when it is gone).
    Bill wholeBill(const Bill &shown) const;

private:
    Database *db_;
    QString userId_;
    PageLoader loader_ { QStringLiteral("UnSyncBillListPresenter") };
};
