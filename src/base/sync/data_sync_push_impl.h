#pragma once

#include "base/sync/i_push.h"
#include "base/sync/sync_set.h"

#include <QList>
#include <QString>

#include <functional>

class Database;
class UserSession;

// The bill pusher: sends the signed-in user's local changes (bills with status 2, deletions
// with status 0) in passes of at most 200 bills, at most 10 passes per push, and applies the
// server's verdicts after each pass (see applyPushVerdicts). A pass that fails (a refused or
// failed request, "has_failed", a malformed answer, a database error while applying) ends the
// push; its bills keep their status and go with the next push. Bills sent are identified by
// their own ids, so a pass sent again after a lost answer updates the server's bills instead of
// duplicating them.
//
// A bill whose category is built in (BuiltInCategories: a signed-out run's, which exist only
// here) is never sent as it is. Before the passes such bills move to the user's own categories
// of their kind when those are stored (CategoryDao::moveBillsOffBuiltIns, marked for this
// push); the others wait out of the passes until they are.
class DataSyncPushImpl : public IPush
{
public:
    static constexpr int kPassSize = 200;
    static constexpr int kMaxPasses = 10;

    // `session` tells at each answer whether its user is still signed in. `db` null: the
    // application's database.
    explicit DataSyncPushImpl(UserSession &session, Database *db = nullptr);

    QCoro::Task<int> start(bool fromUser) override;

    // What the verdicts of the latest push settled here: the bills marked synchronised, and
    // whether rows were removed or moved to another id. Emptied when a push starts.
    struct Settled
    {
        QList<qint64> syncedIds;
        bool rowsChanged = false;
    };
    const Settled &lastSettled() const { return settled_; }

    // The next pass of the user's unsynchronised bills.
    SyncSet loadUnSyncData(const QString &userId);

    // Where a push that fails with an error ("PushUnSyncBill:" and the error) is reported besides
    // the handled errors: the crash-collection service's uploader, installed by the crash
    // catcher (an empty one removes it).
    using FailureReporter = std::function<void(const QString &text)>;
    static void setFailureReporter(FailureReporter reporter);

private:
    // Moves the bills of built-in categories onto the user's stored categories.
    void moveOffBuiltIns(const QString &userId);
    // Sends one pass and applies the answer; true lets the push go on.
    QCoro::Task<bool> doSync(SyncSet set, QString userId);

    UserSession &session_;
    Database *db_;
    Settled settled_;
};
