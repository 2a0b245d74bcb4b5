#pragma once

#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/sync/tags_sync_pull_impl.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class AccountManager;
class Database;
class UserSession;

// Keeps the signed-in user's bills and tags in step with the server. A full synchronisation
// (`startSync`) pulls the tags, pulls the bills and then pushes; a push alone (`startPush`)
// follows every local bill change. Never two runs at once: the state is published through
// `syncStateProvider`, and the end of every run is announced with "bill.on_sync_success" (the
// number of records brought and sent, the bills the push marked synchronised, and whether
// stored bills changed otherwise), on which the dashboard's budget and weekly cards reload when
// records changed and the home lists patch the sync marks.
//
// Runs and interruptions: every run carries a generation. `interrupt` (sign-out, reset) makes
// the run in progress stale: its workers end at their next check, and the stale run itself
// starts no further worker, publishes nothing and sends no event. A new run waits until the
// workers of a stale one have ended before it starts its own, so two runs never work side by
// side.
//
// A push asked for while a run is in progress is not lost: it is remembered and run once when
// the current run ends (several such requests make one push).
class DataSyncerV2 : public QObject
{
    Q_OBJECT

public:
    // Seconds between two starts of a full synchronisation by one user (peak periods: 30).
    static constexpr qint64 kThrottleSec = 10;
    static constexpr qint64 kThrottlePeakSec = 30;
    // Age of the last pull after which an automatic synchronisation is due (peak: 6 hours).
    static constexpr qint64 kAutoRefreshSec = 3600;
    static constexpr qint64 kAutoRefreshPeakSec = 21600;

    // `session`: who is signed in, asked by the workers before each answer is stored. `db` null:
    // the application's database.
    explicit DataSyncerV2(UserSession &session, Database *db = nullptr,
        DataSyncPullImpl::Options pullOptions = DataSyncPullImpl::Options(),
        QObject *parent = nullptr);
    ~DataSyncerV2() override;

    // True when a user is signed in and no run is in progress.
    bool checkStatus() const;
    // A full synchronisation; false when refused (nobody signed in, a run in progress, or the
    // same user started one less than 10 s ago, 30 s in peak periods). `byUser`: the user asked
    // for it (pull-to-refresh, the refresh button); otherwise its requests are a background
    // refresh (BackgroundRefresh).
    QCoro::Task<bool> startSync(bool byUser = false);
    // A push alone, always a background refresh (it follows a change already saved here);
    // false when refused (nobody signed in) or deferred to the end of the run in progress.
    QCoro::Task<bool> startPush();
    // Stops whatever runs; the run in progress becomes stale and a deferred push is dropped.
    void interrupt();
    // Interrupts and forgets every pull time of the signed-in user (and his throttle entry), so
    // the next synchronisation pulls everything from the beginning.
    void reset();
    // Forgets the signed-in user's pull time of one book.
    void deleteBook(qint64 bookId);
    // Forgets the pull time of one book of `userId`, signed in or not.
    void deleteBookOf(const QString &userId, qint64 bookId);
    // Whether the last overall pull is older than 1 hour (6 hours in peak periods).
    bool needAutoRefreshByTime();
    // The overall last pull time in seconds, 0 when none is stored.
    qint64 getLastSyncTimeInSec();

    bool isSyncing() const { return syncing_; }
    bool isPushPending() const { return pushPending_; }

    // Where the network peak test comes from (tests replace it).
    void setPeakPeriodTest(std::function<bool()> isPeak);

    DataSyncPullImpl &billPuller() { return billPuller_; }
    TagsSyncPullImpl &tagPuller() { return tagPuller_; }
    DataSyncPushImpl &pusher() { return pusher_; }

Q_SIGNALS:
    // A worker's run has ended (a new run may be waiting for it).
    void workerIdle();

private:
    quint64 beginRun();
    bool isStale(quint64 run) const { return run != generation_; }
    // Waits until no worker of an earlier run is still busy; false when `run` went stale.
    QCoro::Task<bool> settle(quint64 run);
    void finish(quint64 run, int total, bool pulledBills);
    QCoro::Task<void> pushRun();
    QCoro::Task<void> runPendingPush();
    bool anyWorkerActive() const;
    bool isPeak() const;

    UserSession &session_;
    bool syncing_ = false;
    bool pushPending_ = false;
    quint64 generation_ = 0;
    QHash<QString, qint64> lastStartByUser_;
    DataSyncPushImpl pusher_;
    DataSyncPullImpl billPuller_;
    TagsSyncPullImpl tagPuller_;
    std::function<bool()> isPeak_;
};

// The synchroniser of the application, created at first use over the session given to
// `setDataSyncerV2Session` (it then takes over the interruption at `accounts`' sign-out and
// forgetting a deleted book's pull time).
DataSyncerV2 &dataSyncerV2();
// The session the application's synchroniser is made over and the account manager whose
// sign-out interrupts it: the program's main gives the application's before anything
// synchronises. Asking for the synchroniser without them is a programming error (the process
// ends).
void setDataSyncerV2Session(UserSession &session, AccountManager &accounts);
