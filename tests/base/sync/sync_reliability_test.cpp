#include "base/sync/pull_result.h"

#include "support/hostile_http_server.h"

#include "sync_fixture.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <map>

using namespace synctest;

namespace {

using Fault = FakeSyncService::Fault;
using FaultKind = FakeSyncService::FaultKind;

// What every device must hold in the end: the service's bills, nothing waiting, no deleted bill.
void expectConverged(
    Device &device, const FakeSyncService &server, const QSet<qint64> &deleted, const char *name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_EQ(device.rows(), serverRows(server));
    for (qint64 id : deleted)
        EXPECT_FALSE(device.row(id)) << "deleted bill " << id << " came back";
}

// Rows that say "synchronised" hold a state the service had: its present one, or for the bills
// it changed since, the one the device first downloaded (a bill's first amount is its id).
void expectSyncedRowsTrue(Device &device, const FakeSyncService &server)
{
    const auto onServer = serverRows(server);
    for (const auto &[id, row] : device.rows()) {
        if (row.status != Bill::kStatusSynced)
            continue;
        const auto it = onServer.find(id);
        ASSERT_NE(it, onServer.end()) << "synchronised bill " << id << " unknown to the service";
        if (it->second.money != row.money) {
            EXPECT_EQ(row.money, double(id)) << "bill " << id << " holds what nobody sent";
        }
    }
}

class SyncReliabilityTest : public SyncTest
{
protected:
    QUrl host() const { return api.service.baseUrl(); }
};

// Two devices of one user edit, delete and add bills in the same book while they sync, some of
// it while the other device's requests travel, in an order drawn from a seed. In the end both
// hold the same bills as the service, and the service holds exactly the bills added minus those
// deleted (none lost, none twice, none under a second id, no deleted one back), each with the
// value of its last edit.
//
// "Last edit" where both devices edited a bill: an edit supersedes the device's own earlier edits
// and the edit the device showed when it was made (it had pulled that one). Edits that supersede
// each other nowhere were made concurrently, and the service keeps whichever reached it last, so
// the value must be one of those (with a single editor, exactly its last edit).
//
// CI runs a handful of seeds. Any others: NELVOX_SYNC_SEEDS="1-500" (or "4711", "3,10-12")
//   build/test/tests/sync_tests --gtest_filter='Seeds/TwoDeviceSyncTest.*'
class TwoDeviceSyncTest : public SyncReliabilityTest, public ::testing::WithParamInterface<quint32>
{ };

// A value a bill can hold, as a device shows it.
struct Value
{
    double money = 0;
    QString remark;

    bool operator==(const Value &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Value &value)
{
    return out << "{money " << value.money << ", remark \"" << value.remark.toStdString() << "\"}";
}

TEST_P(TwoDeviceSyncTest, TwoDevicesConverge)
{
    server.setPageSize(7);
    Device a(host());
    Device b(host());
    Device *const devices[] = { &a, &b };
    QRandomGenerator random(GetParam());
    qint64 nextId = 100;
    int nextEdit = 0;
    QSet<qint64> deleted;
    QSet<qint64> added;
    // Per bill: per device, its edit (or the add) that no later edit superseded.
    std::map<qint64, std::map<const Device *, Value>> lastEdits;

    const auto liveIds = [](Device &device) {
        QList<qint64> ids;
        for (const auto &[id, row] : device.liveRows())
            ids.append(id);
        return ids;
    };
    // One user action on a device: add (half the time), edit or delete a bill it shows.
    const auto act = [&](Device &device) {
        const QList<qint64> ids = liveIds(device);
        const int pick = int(random.bounded(10));
        if (ids.isEmpty() || pick < 5) {
            const qint64 id = nextId++;
            device.add(newBill(id, double(id)));
            added.insert(id);
            lastEdits[id][&device] = Value { double(id), QString() };
        } else if (pick < 8) {
            const qint64 id = ids.at(random.bounded(int(ids.size())));
            const Row shown = *device.row(id);
            const Value value { random.bounded(1000) / 4.0,
                QStringLiteral("edit %1").arg(++nextEdit) };
            device.edit(id, value.money, value.remark);
            auto &edits = lastEdits[id];
            std::erase_if(edits, [&](const auto &entry) {
                return entry.second == Value { shown.money, shown.remark };
            });
            edits[&device] = value;
        } else {
            const qint64 id = ids.at(random.bounded(int(ids.size())));
            device.remove(id);
            deleted.insert(id);
        }
    };
    const auto anyDevice = [&]() -> Device & { return *devices[random.bounded(2)]; };

    for (int i = 0; i < 15; ++i)
        act(anyDevice());
    // While a request of one device travels, the user of the other device goes on working, and
    // sometimes the user of the same device too.
    server.onArrival(
        FakeSyncService::kPush, [&](const FakeService::Request &) { act(anyDevice()); });
    server.onArrival(FakeSyncService::kPull, [&](const FakeService::Request &) {
        if (random.bounded(3) == 0)
            act(anyDevice());
    });

    for (int round = 0; round < 12; ++round) {
        for (int i = int(random.bounded(6)); i > 0; --i)
            act(anyDevice());
        Device &first = anyDevice();
        Device &second = &first == &a ? b : a;
        EXPECT_TRUE(first.sync(clock));
        if (random.bounded(2))
            first.push();
        act(random.bounded(3) ? second : first);
        EXPECT_TRUE(second.sync(clock));
        if (random.bounded(4) == 0)
            second.push();
    }
    server.onArrival(FakeSyncService::kPush, nullptr);
    server.onArrival(FakeSyncService::kPull, nullptr);
    a.sync(clock);
    b.sync(clock);
    a.sync(clock);

    ASSERT_GT(deleted.size(), 3);
    expectConverged(a, server, deleted, "device a");
    expectConverged(b, server, deleted, "device b");

    QSet<qint64> expected = added;
    expected.subtract(deleted);
    QSet<qint64> onServer;
    for (const auto &[id, bill] : server.liveBills())
        onServer.insert(id);
    EXPECT_EQ(onServer - expected, QSet<qint64>()) << "bills on the service nobody kept";
    EXPECT_EQ(expected - onServer, QSet<qint64>()) << "bills lost";

    int contested = 0;
    for (const auto &[id, row] : serverRows(server)) {
        const auto &edits = lastEdits[id];
        if (edits.empty())
            continue; // not added by a device: reported above
        const Value held { row.money, row.remark };
        contested += edits.size() > 1;
        const bool isALastEdit = std::any_of(edits.begin(), edits.end(),
            [&held](const auto &entry) { return entry.second == held; });
        EXPECT_TRUE(isALastEdit) << "bill " << id << " holds " << held << ", not "
                                 << (edits.size() > 1 ? "either device's" : "the") << " last edit "
                                 << edits.begin()->second;
    }
    RecordProperty("bills", int(onServer.size()));
    RecordProperty("contested", contested);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceSyncTest,
    ::testing::ValuesIn(syncSeeds({ 20261214, 1, 2, 3, 4 })), SeedParamName());

// The service fails in each way at each step of a full run. Whatever happened, what the device
// calls synchronised is true, nothing is half stored, and the next run completes the sync.
TEST_F(SyncReliabilityTest, AFaultAtAnyStepIsMendedByTheNextRun)
{
    const FaultKind kinds[] = { FaultKind::ServerError, FaultKind::HttpError, FaultKind::Cut,
        FaultKind::CutAfterApply, FaultKind::Malformed };
    struct Step
    {
        const char *path;
        int call;
    };
    // 12 bills on the service in pages of 5 (3 pages); 7 changes here in passes of at most 200
    // (the push needs one request).
    const Step steps[] = { { FakeSyncService::kTags, 1 }, { FakeSyncService::kPull, 1 },
        { FakeSyncService::kPull, 2 }, { FakeSyncService::kPull, 3 },
        { FakeSyncService::kPush, 1 } };
    for (const Step &step : steps) {
        for (FaultKind kind : kinds) {
            SCOPED_TRACE(QStringLiteral("%1 #%2, fault %3")
                             .arg(QLatin1String(step.path))
                             .arg(step.call)
                             .arg(int(kind))
                             .toStdString());
            FakeService service;
            FakeSyncService sync(service);
            sync.setPageSize(5);
            for (qint64 id = 1; id <= 12; ++id)
                sync.putBill(serverBill(id, double(id)));
            Device device(service.baseUrl());
            device.sync(clock); // everything is here
            for (qint64 id = 1; id <= 12; ++id)
                sync.putBill(serverBill(id, id + 0.5)); // ... and changed elsewhere since
            for (qint64 id = 100; id < 105; ++id)
                device.add(newBill(id, double(id)));
            device.edit(1, 1.25);
            device.remove(2);
            for (int i = 1; i < step.call; ++i)
                sync.failNext(QString::fromLatin1(step.path), Fault { FaultKind::Late });
            sync.failNext(QString::fromLatin1(step.path), Fault { kind, 500 });

            EXPECT_TRUE(device.sync(clock));
            expectSyncedRowsTrue(device, sync);

            sync.clearFaults();
            device.sync(clock);
            expectConverged(device, sync, { 2 }, "after the next run");
            EXPECT_EQ(sync.liveBills().size(), 16u);
            EXPECT_EQ(device.row(1)->money, 1.25) << "the local edit won over the older change";
        }
    }
}

TEST_F(SyncReliabilityTest, AFirstDownloadBeyondTheRequestCapCompletesOverSeveralRuns)
{
    for (qint64 id = 1; id <= 120; ++id)
        server.putBill(serverBill(id, double(id), id % 3 + 1));
    server.setPageSize(10);
    DataSyncPullImpl::Options options = quickPulls();
    options.maxRequests = 5;
    Device device(host(), options);

    int runs = 0;
    while (device.rows().size() < 120 && runs < 10) {
        device.sync(clock);
        ++runs;
    }

    EXPECT_EQ(device.rows(), serverRows(server));
    EXPECT_GE(runs, 3);
    EXPECT_FALSE(device.syncer().needAutoRefreshByTime() && runs == 10);
}

// A push whose answer never comes back in time: the service stored it, the device did not hear.
// The next push sends the same bills, and the service keeps one copy of each.
TEST_F(SyncReliabilityTest, APushThatTimesOutIsSentAgainWithoutDuplicates)
{
    Device device(host());
    for (qint64 id = 1; id <= 3; ++id)
        device.add(newBill(id, double(id)));
    server.failNext(FakeSyncService::kPush, Fault { FaultKind::Late, 0, 27000 });

    EXPECT_TRUE(device.push());
    EXPECT_EQ(device.unsynced(), 3);
    // The push is the application's own: signed in, it says once that the app is offline.
    EXPECT_TRUE(api.toasts.messages().last().startsWith("You are offline"));

    EXPECT_TRUE(device.push());
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_EQ(server.liveBills().size(), 3u);
    EXPECT_EQ(device.rows(), serverRows(server));
}

// A service that sends its answers a byte at a time and never finishes them: each request of the
// run fails at its deadline, the run ends, and the next full sync and push go ahead.
TEST_F(SyncReliabilityTest, ARunAgainstATricklingServiceEndsAndTheNextRunsGoAhead)
{
    const struct
    {
        const char *what;
        bool full;
    } runs[] = { { "a full sync", true }, { "a push", false } };
    qint64 id = 0;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.what);
        HostileHttpServer hostile;
        hostile.trickle(50);
        Device device(hostile.baseUrl());
        device.add(newBill(++id, 1.0));
        {
            const ScopedApiTimeout shortCalls(300);
            const std::optional<bool> started = FakeApi::awaitWithin(
                run.full ? device.syncer().startSync() : device.syncer().startPush());
            ASSERT_TRUE(started) << "the run never ended";
            EXPECT_TRUE(*started);
        }
        EXPECT_GE(hostile.requests(), 1);
        EXPECT_EQ(device.unsynced(), 1);

        ServerHostConfig::updateSelectHost(host().toString());
        EXPECT_TRUE(run.full ? device.sync(clock) : device.push());
        EXPECT_EQ(device.unsynced(), 0);
        EXPECT_EQ(server.liveBills().count(id), 1u);
    }
}

} // namespace
