#include "base/account/account_manager.h"
#include "base/records/bill.h"
#include "base/records/user.h"
#include "base/config/server_host_config.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/settings/kv.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/sync/pull_result.h"

#include "support/fake_service.h"
#include "support/fake_sync_service.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The client's side of a synchronisation through the fake sync service on loopback: pushing
// 10,000 changed bills (five pushes of ten passes of 200) and pulling 100,000 bills (pages of
// 1,000). Each iteration's time is the wall time minus the time the service spent answering
// (its bookkeeping of the bills), so what remains is the client: building and parsing requests,
// HTTP on loopback, reading pages and storing them, applying verdicts. "us_per_bill" is that
// time per bill.

namespace {

const QString kUser = QStringLiteral("u1");
constexpr qint64 kBook = 7;

Bill changedBill(qint64 id)
{
    Bill b;
    b.id = id;
    b.userid = kUser;
    b.bookId = kBook;
    b.type = Bill::kTypeSpend;
    b.money = double(id % 1000) + 0.25;
    b.remark = QStringLiteral("lunch %1").arg(id);
    b.status = Bill::kStatusChanged;
    b.time = 1700000000 + id;
    b.createtime = b.time;
    b.updatetime = b.time;
    b.cateid = 1;
    return b;
}

// A signed-in user with a settings store, the fake service as the API host, and a database.
struct Client
{
    QTemporaryDir settings;
    QTemporaryDir data;
    FakeService service;
    FakeSyncService sync { service };
    std::unique_ptr<Database> db;

    Client()
    {
        KV::openAt(settings.path());
        ServerHostConfig::updateSelectHost(service.baseUrl().toString());
        User user;
        user.id = kUser;
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token"));
        freshDatabase();
    }
    ~Client()
    {
        AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
        KV::close();
    }

    void freshDatabase()
    {
        db.reset();
        QFile::remove(data.filePath(QStringLiteral("bench.db")));
        db = DBProvider::openDatabase(data.filePath(QStringLiteral("bench.db")), kUser);
    }
};

void BM_Push10000ChangedBills(benchmark::State &state)
{
    constexpr int kBills = 10000;
    Client client;
    for (auto _ : state) {
        state.PauseTiming();
        client.freshDatabase();
        DataSyncPushImpl pusher(client.db.get());
        QList<Bill> bills;
        for (qint64 id = 1; id <= kBills; ++id)
            bills.append(changedBill(1000000 + id));
        BillDao(client.db.get()).saveAll(bills);
        const qint64 serviceBefore = client.sync.busyNs();
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        int sent = 0;
        while (sent < kBills) {
            const int pushed = QCoro::waitFor(pusher.start(true));
            if (pushed == 0)
                break;
            sent += pushed;
        }
        const double clientSec
            = double(wall.nsecsElapsed() - (client.sync.busyNs() - serviceBefore)) / 1e9;
        state.SetIterationTime(clientSec);
        state.counters["us_per_bill"] = clientSec * 1e6 / kBills;
        state.counters["service_ms"] = double(client.sync.busyNs() - serviceBefore) / 1e6;
        if (sent != kBills || BillSyncDao(client.db.get()).getUnSyncCount(kUser) != 0)
            state.SkipWithError("not every bill was pushed");
    }
}
BENCHMARK(BM_Push10000ChangedBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pull100000Bills(benchmark::State &state)
{
    constexpr int kBills = 100000;
    Client client;
    for (qint64 id = 1; id <= kBills; ++id) {
        Bill b = changedBill(2000000 + id);
        b.status = Bill::kStatusSynced;
        client.sync.putBill(b.toJson());
    }
    client.sync.setPageSize(1000);
    for (auto _ : state) {
        state.PauseTiming();
        client.freshDatabase();
        // An incremental pull (an overall time is stored), so no pauses between pages.
        KV::saveUserString(
            QString::fromLatin1(DataSyncPullImpl::kTimesKey), QStringLiteral(R"({"-1":1})"));
        DataSyncPullImpl puller(client.db.get());
        const qint64 serviceBefore = client.sync.busyNs();
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        const PullResult result = QCoro::waitFor(puller.start());
        const double clientSec
            = double(wall.nsecsElapsed() - (client.sync.busyNs() - serviceBefore)) / 1e9;
        state.SetIterationTime(clientSec);
        state.counters["us_per_bill"] = clientSec * 1e6 / kBills;
        state.counters["service_ms"] = double(client.sync.busyNs() - serviceBefore) / 1e6;
        if (result.count != kBills || result.failed)
            state.SkipWithError("the pull did not bring every bill");
    }
}
BENCHMARK(BM_Pull100000Bills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
