#include "base/sync/pull_result.h"

#include "sync_fixture.h"

#include <QRandomGenerator>
#include <QSet>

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
        if (it->second.money != row.money)
            EXPECT_EQ(row.money, double(id)) << "bill " << id << " holds what nobody sent";
    }
}

class SyncReliabilityTest : public SyncTest
{
protected:
    QUrl host() const { return api.service.baseUrl(); }
};

// Two devices of one user edit, delete and add bills in the same book while they sync, some of
// it while the other device's requests travel. In the end both hold the same bills as the
// service: none lost, none twice, no deleted one back.
TEST_F(SyncReliabilityTest, TwoDevicesConverge)
{
    server.setPageSize(7);
    Device a(host());
    Device b(host());
    QRandomGenerator random(20261214);
    qint64 nextId = 100;
    QSet<qint64> deleted;
    QSet<qint64> added;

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
        } else if (pick < 8) {
            device.edit(ids.at(random.bounded(int(ids.size()))), random.bounded(1000) / 4.0,
                QStringLiteral("edit %1").arg(random.bounded(100)));
        } else {
            const qint64 id = ids.at(random.bounded(int(ids.size())));
            device.remove(id);
            deleted.insert(id);
        }
    };

    for (int i = 0; i < 15; ++i)
        act(a);
    // While a request of one device travels, the user of the other device goes on working, and
    // sometimes the user of the same device too.
    server.onArrival(FakeSyncService::kPush,
        [&](const FakeService::Request &) { act(random.bounded(2) ? a : b); });
    server.onArrival(FakeSyncService::kPull, [&](const FakeService::Request &) {
        if (random.bounded(3) == 0)
            act(random.bounded(2) ? a : b);
    });

    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 4; ++i)
            act(random.bounded(2) ? a : b);
        Device &first = round % 2 ? a : b;
        Device &second = round % 2 ? b : a;
        EXPECT_TRUE(first.sync(clock));
        first.push();
        act(second);
        EXPECT_TRUE(second.sync(clock));
    }
    server.onArrival(FakeSyncService::kPush, nullptr);
    server.onArrival(FakeSyncService::kPull, nullptr);
    a.sync(clock);
    b.sync(clock);
    a.sync(clock);

    ASSERT_GT(deleted.size(), 3);
    expectConverged(a, server, deleted, "device a");
    expectConverged(b, server, deleted, "device b");
    for (qint64 id : added) {
        if (!deleted.contains(id))
            EXPECT_TRUE(server.bill(id)) << "bill " << id << " was lost";
    }
}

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
    DataSyncPullImpl::Options options = Device::quickPulls();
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
    EXPECT_TRUE(api.toasts.messages().last().startsWith("Request failed"));

    EXPECT_TRUE(device.push());
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_EQ(server.liveBills().size(), 3u);
    EXPECT_EQ(device.rows(), serverRows(server));
}

} // namespace
