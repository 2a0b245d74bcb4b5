/*
 * Runs bill and tag synchronisation as coroutines that share one busy flag, `syncing_`, and one
 * run counter, `generation_`. A full run and a lone push both open with beginRun, wait in settle
 * for leftover workers and close with finish, which publishes the outcome. After waiting on a
 * worker, a run compares its own number with the counter and gives up if interrupt has moved it
 * on. The application-wide instance at the end needs its session set before first use.
 */
#include "base/sync/data_syncer_v2.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/sync/pull_result.h"
#include "base/sync/sync_state.h"
#include "base/utils/clock.h"
#include "base/utils/device_utils.h"

#include <QCoro/QCoroSignal>
#include <QVariantList>

DataSyncerV2::DataSyncerV2(
    UserSession &session, Database *db, DataSyncPullImpl::Options pullOptions, QObject *parent)
    : QObject(parent)
    , session_(session)
    , pusher_(session, db)
    , billPuller_(session, db, pullOptions)
    , tagPuller_(session, db)
    , isPeak_(&isNetworkPeakPeriod)
{
    // A worker clears its active flag before calling this, so a run woken in settle already sees
    // that worker as ended.
    const auto idle = [this] { Q_EMIT workerIdle(); };
    pusher_.setOnIdle(idle);
    billPuller_.setOnIdle(idle);
    tagPuller_.setOnIdle(idle);
}

DataSyncerV2::~DataSyncerV2()
{
    // Runs still waiting on the network must not call back into a destroyed syncer.
    pusher_.setOnIdle(nullptr);
    billPuller_.setOnIdle(nullptr);
    tagPuller_.setOnIdle(nullptr);
}

bool DataSyncerV2::checkStatus() const
{
    return session_.signedIn() && !syncing_;
}

QCoro::Task<bool> DataSyncerV2::startSync(bool byUser)
{
    if (!checkStatus())
        co_return false;
    const QString userId = session_.userId();
    const qint64 threshold = isPeak() ? kThrottlePeakSec : kThrottleSec;
    // With the 10 s limit, a start at second 1000 refuses another at 1009 and allows one at 1010.
    // A user without an entry counts as 0 and passes.
    if (Clock::nowSeconds() - lastStartByUser_.value(userId, 0) < threshold)
        co_return false;
    // Recorded before the first wait, so a run that is interrupted later still counts against the
    // throttle.
    lastStartByUser_.insert(userId, Clock::nowSeconds());

    const quint64 run = beginRun();
    if (!co_await settle(run))
        co_return true;
    tagPuller_.setBackground(!byUser);
    billPuller_.setBackground(!byUser);
    pusher_.setBackground(!byUser);
    // The tag result is not looked at: a failed tag pull does not keep the bills from being pulled
    // and pushed.
    co_await tagPuller_.start();
    if (isStale(run))
        co_return true;
    const PullResult pulled = co_await billPuller_.start();
    if (isStale(run))
        co_return true;
    const int pushed = co_await pusher_.start(false);
    if (isStale(run))
        co_return true;
    // Must come before runPendingPush, whose checkStatus test refuses while `syncing_` is still
    // true. Three bills pulled and two pushed give a total of 5; tags are not counted.
    finish(run, pulled.count + pushed, pulled.count > 0);
    // The throttle counts from the end of the run.
    lastStartByUser_.insert(userId, Clock::nowSeconds());
    co_await runPendingPush();
    co_return true;
}

QCoro::Task<bool> DataSyncerV2::startPush()
{
    if (!session_.signedIn())
        co_return false;
    if (syncing_) {
        // The run in progress picks this up through runPendingPush once it has finished.
        pushPending_ = true;
        co_return false;
    }
    co_await pushRun();
    co_await runPendingPush();
    co_return true;
}

QCoro::Task<void> DataSyncerV2::pushRun()
{
    const quint64 run = beginRun();
    if (!co_await settle(run))
        co_return;
    // A push follows a change the user has already saved here: it is never his action.
    pusher_.setBackground(true);
    const int pushed = co_await pusher_.start(true);
    if (isStale(run))
        co_return;
    finish(run, pushed, false);
}

QCoro::Task<void> DataSyncerV2::runPendingPush()
{
    // A loop, because another push may be asked for while this one waits on the network. The flag
    // is lowered before the push starts, so such a request raises it again instead of being wiped.
    while (pushPending_ && checkStatus()) {
        pushPending_ = false;
        co_await pushRun();
    }
}

quint64 DataSyncerV2::beginRun()
{
    // Callers test `syncing_` and get here without suspending in between, which is what keeps two
    // runs from both starting.
    syncing_ = true;
    refreshSyncStatus(true);
    return ++generation_;
}

QCoro::Task<bool> DataSyncerV2::settle(quint64 run)
{
    // Tested again after every signal, since one worker ending says nothing about the other two,
    // and interrupt emits the same signal with workers possibly still active.
    while (anyWorkerActive() && !isStale(run))
        co_await qCoro(this, &DataSyncerV2::workerIdle);
    co_return !isStale(run);
}

bool DataSyncerV2::anyWorkerActive() const
{
    return tagPuller_.isActive() || billPuller_.isActive() || pusher_.isActive();
}

void DataSyncerV2::finish(quint64 run, int total, bool pulledBills)
{
    if (isStale(run))
        return;
    syncing_ = false;
    refreshSyncStatus(false);
    // The dashboard's budget and weekly cards reload on this event when the total is above 0;
    // the home lists patch the settled bills' sync marks, and read again only when bills came
    // or went otherwise.
    const DataSyncPushImpl::Settled &settled = pusher_.lastSettled();
    BillEvents::sendSyncSucceeded({ total, settled.syncedIds, pulledBills || settled.rowsChanged });
}

void DataSyncerV2::interrupt()
{
    // Raised before anything else, so a run resumed by the signal below already finds itself
    // stale. Stopping only asks the workers to end; they may stay active after this returns.
    ++generation_;
    pushPending_ = false;
    tagPuller_.stop();
    billPuller_.stop();
    if (syncing_) {
        pusher_.stop();
        syncing_ = false;
        refreshSyncStatus(false);
    }
    // A run waiting for the workers of an earlier one hears that it is stale now.
    Q_EMIT workerIdle();
}

void DataSyncerV2::reset()
{
    interrupt();
    lastStartByUser_.remove(session_.storedUserId());
    billPuller_.reset();
}

void DataSyncerV2::deleteBook(qint64 bookId)
{
    billPuller_.deleteBook(bookId);
}

void DataSyncerV2::deleteBookOf(const QString &userId, qint64 bookId)
{
    billPuller_.deleteBookOf(userId, bookId);
}

bool DataSyncerV2::needAutoRefreshByTime()
{
    // With no pull stored the last time is 0, so the elapsed time is the whole clock value and a
    // refresh is due.
    const qint64 elapsed = Clock::nowSeconds() - getLastSyncTimeInSec();
    return elapsed > (isPeak() ? kAutoRefreshPeakSec : kAutoRefreshSec);
}

qint64 DataSyncerV2::getLastSyncTimeInSec()
{
    return billPuller_.getLastSyncTimeInSec();
}

void DataSyncerV2::setPeakPeriodTest(std::function<bool()> isPeak)
{
    // An empty function restores the real network test, so isPeak_ can always be called.
    isPeak_ = isPeak ? std::move(isPeak) : std::function<bool()>(&isNetworkPeakPeriod);
}

bool DataSyncerV2::isPeak() const
{
    return isPeak_();
}

namespace {

UserSession *appSyncSession = nullptr;
AccountManager *appSyncAccounts = nullptr;

} // namespace

void setDataSyncerV2Session(UserSession &session, AccountManager &accounts)
{
    appSyncSession = &session;
    appSyncAccounts = &accounts;
}

DataSyncerV2 &dataSyncerV2()
{
    // Lives for the whole run; runs in flight at the end of the process simply stop.
    static DataSyncerV2 *const syncer = [] {
        if (!appSyncSession || !appSyncAccounts)
            qFatal("dataSyncerV2: no session was given (setDataSyncerV2Session)");
        auto *created = new DataSyncerV2(*appSyncSession);
        // Both callbacks look the syncer up when they are called, so they must not run before this
        // initialiser returns: entering a static's initialisation again from within is undefined.
        appSyncAccounts->setSyncInterrupter([] { dataSyncerV2().interrupt(); });
        BookManager::bookManager().setSyncBookRemover([](const QString &userId, qint64 bookId) {
            dataSyncerV2().deleteBookOf(userId, bookId);
        });
        return created;
    }();
    return *syncer;
}
