#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/import_pack.h"
#include "base/utils/asked_by.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

class Database;
class UserSession;

// The past imports without the page: the packs the server keeps for the signed-in user,
// reloaded whole by each successful `refresh` through the presenter's `PageLoader` (a refused
// one keeps the list), and the deletion
// of a pack (after the page's two confirmations): on the server's yes the pack leaves the list,
// its bills leave the local database (`BillDao::deleteImportList`, through the pack index) and
// "bill.main_refresh_local" reloads the bill lists; on a no nothing changes. The local half of
// a deletion the server made runs to its end even when the page has gone (for the user who asked
// only); the rest of an answer that arrives after the page has gone is dropped (`whenDone` on
// this object).
class ImportListPresenter : public QObject
{
public:
    // `db` null: the application's database.
    explicit ImportListPresenter(
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<QList<ImportPack>> packs;
    // Busy while the list loads.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    StateHolder<bool> deleting { false };

    // Loads the list; false when a load runs already.
    bool refresh();
    // The same as a task that ends with the load (the pull-to-refresh control spins until then).
    QCoro::Task<> refreshTask();
    // Deletes the pack on the server, then here; `onEnd` runs when the answer came (either
    // way; the page closes its busy dialog). False when a deletion runs already.
    bool deletePack(const ImportPack &pack, std::function<void(bool deleted)> onEnd = {});

    // The small line under a pack's name: its time with seconds, two spaces, the count.
    static QString countLine(const ImportPack &pack);
    // "File: <name>" ("文件：<name>"), or null when the pack has no file name.
    static QString fileLine(const ImportPack &pack);

    // Deletes the pack on the server for `asker`, then its local bills (unless another user is
    // signed in by then); whether the server deleted it. Sent only while the asker is the one
    // signed in, with his sign-in (false, nothing sent, otherwise).
    static QCoro::Task<bool> deleteOnServer(Database *db, AskedBy asker, qint64 packId);

private:
    UserSession &session_;
    // The user the page was opened for: the packs listed and deleted are his.
    QString openedBy_;
    Database *db_;
    PageLoader loader_ { QStringLiteral("ImportListPresenter") };
};
