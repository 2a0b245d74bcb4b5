/*
 * Runs one device's synchroniser against the fake service and checks the order of its requests,
 * what it announces at the end, when a start is refused, and what happens when runs overlap, are
 * interrupted or are reset. The fixture owns a recorder that listens on the event bus for the
 * length of a test, so a test acts first and then compares the recorded totals and settled ids.
 * Time comes from a fake clock that tests move by hand; only the late answers of the service take
 * real milliseconds.
 */
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/sync/sync_state.h"

#include "sync_fixture.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace synctest;

namespace {

using Fault = FakeSyncService::Fault;
using FaultKind = FakeSyncService::FaultKind;

// Records every "bill.on_sync_success" while it lives: its totals, and what it settled as
// "settled ids in order|whether other bills changed".
class SyncEvents
{
public:
    // The listener captures `this`, so the recorder has to stay where it was built until its
    // destructor unregisters the same handle.
    SyncEvents()
        : listener_(EventBus::makeListener([this](const QVariant &payload) {
            const std::optional<BillEvents::SyncSucceeded> outcome
                = BillEvents::syncSucceeded(payload);
            // A payload that does not decode is recorded as -1, so it fails the comparison of
            // totals instead of going unnoticed.
            totals.append(outcome ? outcome->total : -1);
            // Sorted so that expectations do not depend on the order in which bills were settled:
            // 4 then 3 with no other change gives "3,4|".
            QList<qint64> sorted = outcome ? outcome->settledIds : QList<qint64>();
            std::sort(sorted.begin(), sorted.end());
            QStringList ids;
            for (const qint64 id : sorted)
                ids << QString::number(id);
            settled << ids.join(u',') + (outcome && outcome->othersChanged ? "|others" : "|");
        }))
    {
        EventBus::eventBus().addListener(kEventBillOnSyncSuccess, listener_);
    }
    ~SyncEvents() { EventBus::eventBus().removeListener(kEventBillOnSyncSuccess, listener_); }

    QList<int> totals;
    QStringList settled;

private:
    EventBus::Listener listener_;
};

class DataSyncerTest : public SyncTest
{
protected:
    void SetUp() override
    {
        // The base class resets the shared holders and signs the user in before anything here
        // touches the sync status.
        SyncTest::SetUp();
        refreshSyncStatus(false);
    }

    QStringList paths() const
    {
        QStringList out;
        for (const FakeService::Request &r : api.service.requests())
            out << r.path;
        return out;
    }

    QUrl host() const { return api.service.baseUrl(); }
    SyncEvents events;
};

TEST_F(DataSyncerTest, AFullRunPullsTagsThenBillsThenPushesAndAnnouncesTheTotal)
{
    Device device(host());
    server.putBill(serverBill(1, 5));
    server.putBill(serverBill(2, 6));
    device.add(newBill(3, 7));
    // Both counters are read before the run and compared by difference, as the budget holder
    // starts from the clock's time and not from 0.
    const qint64 budget = homeBudgetRefreshProvider().get();
    const int weekly = weeklyEntryParamProvider().get().refreshCounter;

    EXPECT_TRUE(device.sync(clock));

    EXPECT_EQ(paths(), QStringList({ "tag/list", "syncv2/pull", "bill/syncall" }));
    // The total counts both directions: bills 1 and 2 pulled plus bill 3 pushed.
    EXPECT_EQ(events.totals, QList<int>({ 3 }));
    EXPECT_EQ(events.settled, QStringList { "3|others" }) << "two bills pulled, one settled";
    EXPECT_EQ(homeBudgetRefreshProvider().get(), budget + 1);
    EXPECT_EQ(weeklyEntryParamProvider().get().refreshCounter, weekly + 1);
    EXPECT_EQ(syncStateProvider().get(), SyncState());
    EXPECT_FALSE(device.syncer().isSyncing());
    EXPECT_EQ(serverRows(server), device.rows());
}

TEST_F(DataSyncerTest, ARunThatChangedNothingStillAnnouncesItsEnd)
{
    Device device(host());
    const qint64 budget = homeBudgetRefreshProvider().get();
    const WeeklyEntryStatParams weekly = weeklyEntryParamProvider().get();

    EXPECT_TRUE(device.sync(clock));
    // A failing pull and push still end the run with its announcement.
    server.failAlways(FakeSyncService::kPull, Fault { FaultKind::ServerError, 500 });
    // Gives the second run something to push, so that the cut connection is met as well as the
    // failing pull.
    device.add(newBill(3, 7));
    server.failAlways(FakeSyncService::kPush, Fault { FaultKind::Cut });
    EXPECT_TRUE(device.sync(clock));

    // Both runs return true and announce 0, and the dashboard holders stay untouched because no
    // bill changed.
    EXPECT_EQ(events.totals, QList<int>({ 0, 0 }));
    EXPECT_EQ(homeBudgetRefreshProvider().get(), budget);
    EXPECT_EQ(weeklyEntryParamProvider().get(), weekly);
}

TEST_F(DataSyncerTest, FullRunsAreThrottledPerUser)
{
    Device device(host());
    DataSyncerV2 &syncer = device.syncer();
    // Calls startSync directly, since Device::sync moves the clock by 60 s and would always pass
    // the throttle.
    EXPECT_TRUE(QCoro::waitFor(syncer.startSync()));
    clock.advance(9999);
    EXPECT_FALSE(QCoro::waitFor(syncer.startSync()));
    // The refused attempt at 9999 ms did not restart the wait: 10000 ms is counted from the run
    // that started.
    clock.advance(1);
    EXPECT_TRUE(QCoro::waitFor(syncer.startSync())) << "exactly 10 s passes";

    // Another user is not held back by the first one's run.
    api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    EXPECT_TRUE(QCoro::waitFor(syncer.startSync()));
    api.signIn(kUser, QStringLiteral("token-1"));

    // In a peak period the wait is 30 s: refused 29000 ms after this user's last run, accepted at
    // 30000.
    syncer.setPeakPeriodTest([] { return true; });
    clock.advance(29000);
    EXPECT_FALSE(QCoro::waitFor(syncer.startSync()));
    clock.advance(1000);
    EXPECT_TRUE(QCoro::waitFor(syncer.startSync()));
    // Two early runs of the first user, one of the second and the peak one; refused starts
    // announce nothing.
    EXPECT_EQ(events.totals.size(), 4);
}

TEST_F(DataSyncerTest, NothingStartsWhileSignedOut)
{
    Device device(host());
    api.signOut();
    EXPECT_FALSE(device.sync(clock));
    EXPECT_FALSE(device.push());
    EXPECT_TRUE(events.totals.isEmpty());
    EXPECT_TRUE(api.service.requests().isEmpty());
}

TEST_F(DataSyncerTest, AFullRunIsRefusedDuringAPush)
{
    Device device(host());
    device.add(newBill(3, 7));
    // The answer comes 100 ms late, which keeps the push under way while the full run is tried.
    server.failNext(FakeSyncService::kPush, Fault { FaultKind::Late, 0, 100 });
    auto push = device.syncer().startPush();
    EXPECT_TRUE(device.syncer().isSyncing());
    EXPECT_EQ(syncStateProvider().get(), (SyncState { true, 0 }));

    EXPECT_FALSE(device.sync(clock));

    EXPECT_TRUE(QCoro::waitFor(std::move(push)));
    EXPECT_EQ(events.totals, QList<int>({ 1 }));
    EXPECT_EQ(events.settled, QStringList { "3|" });
}

// A push asked for during a run is not dropped: it runs once when the run ends.
TEST_F(DataSyncerTest, APushAskedForDuringARunFollowsIt)
{
    Device device(host());
    device.add(newBill(3, 7));
    bool asked = false;
    server.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
        // The follow-up push reaches this handler too; without the guard it would add the bill
        // again and ask for yet another push.
        if (asked)
            return;
        asked = true;
        device.add(newBill(4, 8));
        // Two requests while the run's push travels: one push follows.
        EXPECT_FALSE(QCoro::waitFor(device.syncer().startPush()));
        EXPECT_FALSE(QCoro::waitFor(device.syncer().startPush()));
        EXPECT_TRUE(device.syncer().isPushPending());
    });
    // The run's own push fails, so bill 3 is still unsynced when the follow-up push starts and
    // goes out together with bill 4, giving the total of 2.
    server.failNext(FakeSyncService::kPush, Fault { FaultKind::ServerError, 500 });

    EXPECT_TRUE(device.sync(clock));

    EXPECT_EQ(events.totals, QList<int>({ 0, 2 }));
    EXPECT_EQ(events.settled, (QStringList { "|", "3,4|" })) << "the failed push settled nothing";
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 2);
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_FALSE(device.syncer().isPushPending());
}

// An interrupted push ends after the request it waits for; a new push waits for it instead of
// sending the same bills beside it, and the stale run announces nothing.
TEST_F(DataSyncerTest, AnInterruptedRunNeverWorksBesideANewOne)
{
    Device device(host());
    for (qint64 id = 1; id <= 3; ++id)
        device.add(newBill(id, double(id)));
    server.failNext(FakeSyncService::kPush, Fault { FaultKind::Late, 0, 300 });
    auto first = device.syncer().startPush();
    ASSERT_TRUE(api.service.waitForRequests(1));

    // Interrupting clears the visible state at once, although the request is still travelling and
    // its answer will still be stored.
    device.syncer().interrupt();
    EXPECT_FALSE(device.syncer().isSyncing());
    EXPECT_EQ(syncStateProvider().get(), SyncState());
    auto second = device.syncer().startPush();
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    // The stale task is awaited as well, so that it ends while the device it works on still
    // exists.
    QCoro::waitFor(std::move(first));

    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 1)
        << "the new push found the bills stored by the interrupted one";
    for (qint64 id = 1; id <= 3; ++id)
        EXPECT_EQ(server.writesOf(id), 1);
    // The total is 0 because the interrupted push had already settled the three bills, leaving the
    // new one nothing to send.
    EXPECT_EQ(events.totals, QList<int>({ 0 })) << "only the new run announces its end";
    EXPECT_EQ(device.unsynced(), 0);
}

TEST_F(DataSyncerTest, ResetStartsTheNextRunFromNothingOnceTheStaleOneHasEnded)
{
    Device device(host());
    server.putBill(serverBill(1, 5));
    EXPECT_TRUE(device.sync(clock));
    server.putBill(serverBill(2, 6));
    server.failNext(FakeSyncService::kPull, Fault { FaultKind::Late, 0, 300 });
    api.service.clearRequests();
    events.totals.clear();
    // Carries the run past the throttle of the first sync, as startSync is called directly below.
    clock.advance(60000);

    // Timed from the arrival of the slow page, when the service sets off its late answer (on a
    // loaded machine the test may get back to work well after that).
    QElapsedTimer sinceSlowPage;
    // Stays -1 if no second page request arrives, which then fails the 250 ms check.
    qint64 nextPageAfterMs = -1;
    server.onArrival(FakeSyncService::kPull, [&](const FakeService::Request &) {
        if (!sinceSlowPage.isValid())
            sinceSlowPage.start();
        else if (nextPageAfterMs < 0)
            nextPageAfterMs = sinceSlowPage.elapsed();
    });
    auto stale = device.syncer().startSync();
    ASSERT_TRUE(api.service.waitForRequests(2)); // tags, then the slow page
    device.syncer().reset();
    EXPECT_TRUE(QCoro::waitFor(device.syncer().startSync())) << "no throttle right after reset";
    QCoro::waitFor(std::move(stale));

    // The slow answer takes 300 ms; the bound leaves 50 ms of slack for timer inaccuracy.
    EXPECT_GE(nextPageAfterMs, 250) << "the new pull waited for the stale one";
    const auto pulls = api.service.requestsTo(FakeSyncService::kPull);
    ASSERT_EQ(pulls.size(), 2);
    // Empty times mean a pull from the beginning, which is why the total below is 2 and counts
    // bill 1 again.
    EXPECT_EQ(pulls[1].field("lasttimes"), "{}");
    EXPECT_EQ(events.totals, QList<int>({ 2 }));
    EXPECT_EQ(device.rows().size(), 2u);
}

TEST_F(DataSyncerTest, AnAutomaticRunIsDueAfterAnHourOrSixInPeakPeriods)
{
    Device device(host());
    DataSyncerV2 &syncer = device.syncer();
    EXPECT_TRUE(syncer.needAutoRefreshByTime()) << "never pulled";

    const qint64 now = clock.wallMs() / 1000;
    struct Case
    {
        qint64 age;
        bool peak;
        bool due;
    };
    // The limits are exclusive: 3600 s is not yet due, 3601 s is. In a peak period 3601 s is too
    // early, and 21601 s is one second past six hours.
    const Case cases[] = { { 3600, false, false }, { 3601, false, true }, { 3601, true, false },
        { 21601, true, true } };
    for (const Case &c : cases) {
        // Reset comes before the save, because it makes the syncer forget its pull times; the age
        // of this case is then the only one it can find.
        syncer.reset();
        // Times are stored in seconds: with the clock at 1700000000 and an age of 3600 the saved
        // text is {"-1":1699996400}.
        KV::saveUserString(QString::fromLatin1(DataSyncPullImpl::kTimesKey),
            QString::fromStdString(Json({ { "-1", now - c.age } }).dump()));
        // The case is captured by value because the syncer keeps the function after this loop step
        // has ended.
        syncer.setPeakPeriodTest([c] { return c.peak; });
        EXPECT_EQ(syncer.needAutoRefreshByTime(), c.due) << c.age << " peak " << c.peak;
        EXPECT_EQ(syncer.getLastSyncTimeInSec(), now - c.age);
    }
}

} // namespace
