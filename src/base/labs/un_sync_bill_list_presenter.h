#pragma once

#include "base/database/background_reader.h"
#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Database;

// The bills of the signed-in user that exist only here so far, for the page that shows what the
// next push will send: status 2 (added or changed) or 0 (deleted), of the user or of nobody
// (saved while signed out), no list-only reimbursement packs (type 22), newest first, at most
// 20,000, grouped by day. The page only shows them and reads them again after each successful
// synchronisation and after a bill changed. The bills are read and grouped off the window's thread
// (a database file's reader; a ":memory:" database reads on the next turn).
class UnSyncBillListPresenter : public QObject
{
public:
    static constexpr qint64 kLimit = 20000;

    // `db` null: the application's database; `userId` "" while nobody is signed in;
    // `signedInUser`: who is signed in (null: always `userId`), asked when a read is requested
    // and again when its answer arrives. A read for a user who has signed out or was replaced
    // by then shows no bill.
    UnSyncBillListPresenter(Database *db, QString userId, QObject *parent = nullptr,
        std::function<QString()> signedInUser = nullptr);

    // The grouped bills; null while loading and after a failed read.
    StateHolder<std::shared_ptr<const RangeBillListDay>> list;
    StateHolder<LoadState> &loadState() { return loader_.state; }

    // Reads the bills again (started on the next turn of the event loop).
    void load();
    // The same, keeping the shown bills on screen until the new ones arrive (after a bill was
    // added, changed or deleted).
    void reload();
    // Whether the reads run off the window's thread.
    bool offThread() const { return reader_.threaded(); }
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
    void read(ReloadBusy busy);
    // Whether the page's user is still the one signed in.
    bool stillTheUser() const { return !signedInUser_ || signedInUser_() == userId_; }

    Database &db_;
    QString userId_;
    std::function<QString()> signedInUser_;
    // Before the loader, so that the loader goes first: a read awaited when the reader goes then
    // finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("UnSyncBillListPresenter") };
};
