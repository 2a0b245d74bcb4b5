#pragma once

#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/kv/kv.h"
#include "base/records/bill.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/sync_state.h"
#include "base/utils/clock.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_sync_service.h"
#include "support/quick_syncer.h"
#include "support/test_seeds.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace synctest {

inline const QString kUser = QStringLiteral("u1");
inline constexpr qint64 kBook = 7;

// A bill of the signed-in user, changed here and not yet pushed.
inline Bill newBill(qint64 id, double money, qint64 book = kBook, qint64 time = 1700000000)
{
    Bill b;
    b.id = id;
    b.userid = kUser;
    b.bookId = book;
    b.type = Bill::kTypeSpend;
    b.money = money;
    b.status = Bill::kStatusChanged;
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    return b;
}

// The server form of a bill made elsewhere.
inline Json serverBill(qint64 id, double money, qint64 book = kBook, const QString &user = kUser)
{
    Bill b = newBill(id, money, book);
    b.userid = user;
    b.status = Bill::kStatusSynced;
    return b.toJson();
}

// What a device holds of one bill.
struct Row
{
    int status = -1;
    double money = 0;
    QString remark;
    qint64 bookId = -1;

    bool operator==(const Row &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << "{status " << row.status << ", money " << row.money << ", remark \""
               << row.remark.toStdString() << "\", book " << row.bookId << "}";
}

// One installation of the application: its own database file, its own settings store and its
// own synchroniser. Several devices of one user sync through one fake service; `use` makes a
// device's settings the store in use (the device "runs").
class Device
{
public:
    explicit Device(const QUrl &host, DataSyncPullImpl::Options pullOptions = quickPulls())
        : Device(host, QString(), pullOptions)
    { }

    // A device whose database file and settings store live in `folder` and stay there: a later
    // Device on the same folder, in this process or another, is the same installation started
    // again. An empty `folder`: a temporary one, removed with the device.
    Device(const QUrl &host, const QString &folder,
        DataSyncPullImpl::Options pullOptions = quickPulls())
        : folder_(folder.isEmpty() ? temp_.path() : folder)
    {
        QDir().mkpath(settingsFolder());
        db_ = DBProvider::openDatabase(QDir(folder_).filePath(QStringLiteral("nelvox.db")), kUser);
        // Read from the file even when the store is open there: another process may have
        // written it since.
        KV::openAt(settingsFolder());
        ServerHostConfig::updateSelectHost(host.toString());
        syncer_ = std::make_unique<DataSyncerV2>(UserSession::app(), db_.get(), pullOptions);
        syncer_->setPeakPeriodTest([] { return false; });
    }

    void use() const
    {
        if (KV::isOpen() && KV::filePath().startsWith(settingsFolder() + QLatin1Char('/')))
            return;
        KV::openAt(settingsFolder());
    }
    QString settingsFolder() const { return QDir(folder_).filePath(QStringLiteral("settings")); }

    Database &db() { return *db_; }
    Database *dbp() { return db_.get(); }
    DataSyncerV2 &syncer() { return *syncer_; }
    BillDao dao() { return BillDao(db_.get()); }
    BillSyncDao syncDao() { return BillSyncDao(db_.get()); }

    // A full synchronisation that passes the start throttle (the clock is moved on).
    bool sync(FakeClock &clock)
    {
        use();
        clock.advance(60000);
        return QCoro::waitFor(syncer_->startSync());
    }
    bool push()
    {
        use();
        return QCoro::waitFor(syncer_->startPush());
    }

    // Local edits as the bill pages make them.
    void add(const Bill &bill) { dao().insertOrReplace(bill); }
    void edit(qint64 id, double money, const QString &remark = QString())
    {
        db_->execute("UPDATE user_bill SET money=?, remark=?, status=2, updatetime=updatetime+1 "
                     "WHERE id=?",
            { money, remark.isNull() ? SqlValue() : SqlValue(remark), id });
    }
    void remove(qint64 id) { db_->execute("UPDATE user_bill SET status=0 WHERE id=?", { id }); }

    std::map<qint64, Row> rows()
    {
        std::map<qint64, Row> out;
        for (const Json &r :
            db_->query("SELECT id, status, money, remark, bookid FROM user_bill")) {
            Row row;
            row.status = int(r["status"].get<qint64>());
            row.money = r["money"].get<double>();
            row.remark = r["remark"].is_string()
                ? QString::fromStdString(r["remark"].get<std::string>())
                : QString();
            row.bookId = r["bookid"].get<qint64>();
            out.emplace(r["id"].get<qint64>(), row);
        }
        return out;
    }
    std::optional<Row> row(qint64 id)
    {
        const auto all = rows();
        const auto it = all.find(id);
        return it == all.end() ? std::nullopt : std::optional<Row>(it->second);
    }
    // The bills the device shows (not deleted here).
    std::map<qint64, Row> liveRows()
    {
        std::map<qint64, Row> out;
        for (const auto &[id, row] : rows()) {
            if (row.status != Bill::kStatusDeleted)
                out.emplace(id, row);
        }
        return out;
    }
    qint64 unsynced() { return syncDao().getUnSyncCount(kUser); }

    std::optional<QString> setting(const char *key)
    {
        use();
        return KV::getUserString(QString::fromLatin1(key));
    }

    // Makes every write of `op` ("INSERT", "UPDATE", "DELETE") on `table` fail, as a crash in
    // the middle of storing would leave nothing of it.
    void breakWrites(const std::string &table, const std::string &op)
    {
        db_->exec("CREATE TEMP TRIGGER broken_" + table + "_" + op + " BEFORE " + op + " ON "
            + table + " BEGIN SELECT RAISE(ABORT, 'disk I/O error (simulated)'); END");
    }
    void repairWrites(const std::string &table, const std::string &op)
    {
        db_->exec("DROP TRIGGER IF EXISTS broken_" + table + "_" + op);
    }

private:
    QTemporaryDir temp_;
    QString folder_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DataSyncerV2> syncer_;
};

// The seeds of the randomised sync tests: `defaults`, or those NELVOX_SYNC_SEEDS lists (as
// seedsFromEnvironment reads them).
inline std::vector<quint32> syncSeeds(std::vector<quint32> defaults)
{
    return seedsFromEnvironment("NELVOX_SYNC_SEEDS", std::move(defaults));
}

// The server's live bills as device rows (status 1).
inline std::map<qint64, Row> serverRows(const FakeSyncService &server)
{
    std::map<qint64, Row> out;
    for (const auto &[id, bill] : server.liveBills()) {
        Row row;
        row.status = Bill::kStatusSynced;
        row.money = bill["money"].get<double>();
        row.remark = bill["remark"].is_string()
            ? QString::fromStdString(bill["remark"].get<std::string>())
            : QString();
        row.bookId = bill["bookid"].get<qint64>();
        out.emplace(id, row);
    }
    return out;
}

// Puts every holder a sync run changes (its state, and the dashboard's holders that reload on
// the end of a run) back to the state of a fresh process: a run interrupted or destroyed by one
// test leaves "syncing" behind, and a holder that already holds a value does not announce it
// again, so the next test would miss it.
inline void resetSyncHolders()
{
    syncStateProvider().set(SyncState());
    homeBudgetRefreshProvider().set(Clock::nowMs());
    weeklyEntryParamProvider().set(WeeklyEntryStatParams());
}

// A signed-in user, the fake service, and a clock that tests move. Tests of this folder also
// run all in one process in random order (see tests/CMakeLists.txt): whatever a test leaves in
// the process's global holders must be reset here.
class SyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSyncHolders();
        api.signIn(kUser, QStringLiteral("token-1"));
    }
    void TearDown() override { resetSyncHolders(); }

    FakeClock clock { 1700000000000LL };
    FakeApi api;
    FakeSyncService server { api.service };
};

} // namespace synctest
