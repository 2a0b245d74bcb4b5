#pragma once

#include "base/sync/i_push.h"
#include "base/sync/sync_set.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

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
// One pass travels at a time, but while it does the next one is read (leaving out the bills
// travelling, its row stamps from its own read) and encoded, so that it goes out as soon as the
// answer is applied. The pass read ahead is dropped and read again when that answer did more
// than mark its own bills synchronised or remove their rows (a bill moved to a new id with the
// links to it rewritten, a bill kept back or left waiting, no verdicts) or when it is empty (a
// bill saved meanwhile then still goes in this push), and dropped unsent when the push stops (a
// failed pass, the user signed out or another one in).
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
    // whether rows were removed, moved to another id or, saved signed out, became the user's.
    // Emptied when a push starts.
    struct Settled
    {
        QList<qint64> syncedIds;
        bool rowsChanged = false;
    };
    const Settled &lastSettled() const { return settled_; }

    // The next pass of the user's unsynchronised bills, those of `excluding` left out.
    SyncSet loadUnSyncData(const QString &userId, const QList<qint64> &excluding = {});

    // Where a push that fails with an error ("PushUnSyncBill:" and the error) is reported besides
    // the handled errors: the crash-collection service's uploader, installed by the crash
    // catcher (an empty one removes it).
    using FailureReporter = std::function<void(const QString &text)>;
    static void setFailureReporter(FailureReporter reporter);

private:
    // A pass read and encoded, ready to post.
    struct Pass
    {
        SyncSet set;
        QString value; // the request's "v" (BillAPI::syncAllValue)
    };
    Pass preparePass(const QString &userId, const QList<qint64> &excluding = {});

    // Moves the bills of built-in categories onto the user's stored categories.
    void moveOffBuiltIns(const QString &userId);
    // Sends one pass and applies the answer; true lets the push go on. With `next`, the next
    // pass is read into it while this one travels, and emptied again when the answer makes it
    // stale (see the class's comment).
    QCoro::Task<bool> doSync(const Pass &pass, QString userId, std::optional<Pass> *next);

    UserSession &session_;
    Database *db_;
    Settled settled_;
};
