#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/account_day_sums.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/schema.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/labs/un_sync_bill_list_presenter.h"
#include "base/records/bill_list/range_bill_list_day.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// The labs page's heavy work in the 1,000,000-bill fixture, on a copy of it:
// - the reset's delete of the user's synchronised bills (BillSyncDao::deleteSyncedData, one
//   transaction, with the account day sums kept) beside the bare SQL DELETE of the same rows
//   with the sums' triggers held as the reset holds them (untimed: the delete with the triggers
//   idle), both inside an outer transaction that is rolled back, untimed,
//   after each run, so every run deletes the same rows and sums;
// - the unsynchronised bills with 20,000 pending: the push queue's read (BillSyncDao::listUnSync)
//   and the page's read with categories (UnSyncBillListPresenter::readUnSync), each grouped by day.

namespace {

constexpr qint64 kPending = 20000;

Database &labsResetDatabase()
{
    static std::unique_ptr<Database> db = [] {
        auto copy = openDefaultBillFixtureCopy(QStringLiteral(".labs_reset"));
        // Tops the bills waiting to be pushed up to 20,000: the user's newest synchronised ones
        // become changed.
        const BillFixture &f = defaultBillFixture();
        const qint64 waiting = copy->query("SELECT COUNT(*) AS n FROM user_bill WHERE"
                                           " (userid=? OR userid='') AND status IN (0, 2)"
                                           " AND type!=22",
                                       { f.userId })
                                   .front()["n"]
                                   .get<qint64>();
        if (waiting < kPending) {
            copy->execute("UPDATE user_bill SET status=2 WHERE id IN (SELECT id FROM user_bill"
                          " WHERE userid=? AND status=1 AND type!=22 ORDER BY time DESC LIMIT ?)",
                { f.userId, kPending - waiting });
        }
        return copy;
    }();
    return *db;
}

// The same rows as the reset's delete, in one plain statement with the books bound.
int deleteBare(Database &db, const QString &userId)
{
    std::string books;
    SqlArgs args;
    for (const qint64 book : defaultBillFixture().bookIds) {
        if (book == -1)
            continue;
        books += books.empty() ? "?" : ",?";
        args.emplace_back(book);
    }
    args.emplace_back(userId);
    return db.execute("DELETE FROM user_bill WHERE status=1 AND (bookid IN (" + books
            + ") OR (userid=? AND bookid=-1))",
        args);
}

void BM_ResetDeletesTheUsersSyncedBills(benchmark::State &state)
{
    Database &db = labsResetDatabase();
    const QString &user = defaultBillFixture().userId;
    for (const Json &row :
        db.query("EXPLAIN QUERY PLAN " + BillSyncDao::deleteSyncedSql(), { user, user, user })) {
        const std::string detail = row["detail"].get<std::string>();
        if (detail.find("SCAN user_bill") != std::string::npos) {
            state.SkipWithError(("the reset's delete scans the bills: " + detail).c_str());
            return;
        }
    }
    // Each delete is timed alone: the outer transaction's start and rollback are not.
    double seconds[2] = { 0, 0 };
    int deleted[2] = { 0, 0 };
    qint64 runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const int side = (runs + i) % 2;
            std::optional<Transaction> outer;
            outer.emplace(db);
            if (side == 0) {
                db.exec("UPDATE account_day_meta SET zone=NULL");
                db.billFunctions().setHeld(true);
            }
            const auto start = std::chrono::steady_clock::now();
            deleted[side]
                = side == 0 ? deleteBare(db, user) : BillSyncDao(&db).deleteSyncedData(user);
            seconds[side]
                += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            db.billFunctions().setHeld(false);
            outer.reset();
        }
        ++runs;
    }
    if (deleted[0] != deleted[1])
        state.SkipWithError("the two deletes took different rows");
    state.counters["deleted"] = deleted[1];
    state.counters["bare_ms"] = seconds[0] * 1000 / double(runs);
    state.counters["reset_ms"] = seconds[1] * 1000 / double(runs);
    state.counters["ratio_wall"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}
BENCHMARK(BM_ResetDeletesTheUsersSyncedBills)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs `read` (giving the bills) and, with `group`, groups them by day; counts the rows.
template<typename Read> void runUnSyncRead(benchmark::State &state, Read read, bool group)
{
    Database &db = labsResetDatabase(); // the copy is made before the timing
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<Bill> bills = read(db, defaultBillFixture().userId);
        rows = bills.size();
        if (group) {
            RangeBillListDay list(true);
            list.refresh(std::move(bills));
            rows = list.rowCount();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

QList<Bill> pushQueueRead(Database &db, const QString &userId)
{
    return BillSyncDao(&db).listUnSync(userId, kPending);
}

QList<Bill> pageRead(Database &db, const QString &userId)
{
    return UnSyncBillListPresenter::readUnSync(db, userId);
}

void BM_UnSyncBillsOfThePushQueueGroupedByDay(benchmark::State &state)
{
    runUnSyncRead(state, pushQueueRead, true);
}
BENCHMARK(BM_UnSyncBillsOfThePushQueueGroupedByDay)->Unit(benchmark::kMillisecond);

void BM_UnSyncBillsOfThePageGroupedByDay(benchmark::State &state)
{
    runUnSyncRead(state, pageRead, true);
}
BENCHMARK(BM_UnSyncBillsOfThePageGroupedByDay)->Unit(benchmark::kMillisecond);

// The floor of the page's read: the same rows of the same statement, every column stepped over
// as the database holds it (numbers as numbers, texts without a copy), no bill built. Gives the
// rows stepped.
qint64 bareUnSyncRows(Database &db)
{
    Statement st
        = db.prepare("SELECT * FROM user_bill INDEXED BY " + std::string(Schema::kPushOrderIndex)
            + " WHERE (userid=? OR userid='') AND " + std::string(Schema::kUnsyncedBillCondition)
            + " AND type!=? ORDER BY time DESC, packid DESC, id DESC LIMIT ?");
    st.bindAll({ defaultBillFixture().userId, Bill::kTypeBaoxiaoPack, kPending });
    qint64 rows = 0;
    std::size_t bytes = 0;
    const int columns = st.columnCount();
    while (st.step()) {
        for (int c = 0; c < columns; ++c) {
            switch (st.columnType(c)) {
            case SQLITE_INTEGER:
                bytes += std::size_t(st.columnInt64(c) & 1);
                break;
            case SQLITE_FLOAT:
                bytes += std::size_t(st.columnDouble(c) > 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                bytes += st.columnView(c).size();
            }
        }
        ++rows;
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_UnSyncBareRowsFloor(benchmark::State &state)
{
    Database &db = labsResetDatabase();
    qint64 rows = 0;
    for (auto _ : state)
        rows = bareUnSyncRows(db);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_UnSyncBareRowsFloor)->Unit(benchmark::kMillisecond);

// The page's read grouped by day (what the page builds before it shows) beside the floor above,
// in turn in every iteration (which goes first alternates), so the ratio holds on a shared
// machine. Counters: `floor_cpu_ms`, `page_cpu_ms`, `ratio_cpu`, `ratio_wall`; `bills` the
// bills read, `floor_rows` the rows the floor stepped. Goal: within 1.3x of the floor in the
// time the page's data take (`ratio_wall`): the page's read turns rows into bills on a second
// thread while the first steps (row_pipeline), so its CPU (both threads, `ratio_cpu`) is more
// than its wall time.
void BM_UnSyncPageBesideFloor(benchmark::State &state)
{
    Database &db = labsResetDatabase();
    BesideTimes times;
    qint64 bills = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                rows = bareUnSyncRows(db);
                return;
            }
            QList<Bill> read = pageRead(db, defaultBillFixture().userId);
            bills = read.size();
            RangeBillListDay list(true);
            list.refresh(std::move(read));
            benchmark::DoNotOptimize(list.rowCount());
        });
    }
    state.counters["bills"] = double(bills);
    state.counters["floor_rows"] = double(rows);
    times.setCounters(state, "page", "floor");
}
BENCHMARK(BM_UnSyncPageBesideFloor)->Unit(benchmark::kMillisecond);

void BM_UnSyncPageReadOnly(benchmark::State &state)
{
    runUnSyncRead(state, pageRead, false);
}
BENCHMARK(BM_UnSyncPageReadOnly)->Unit(benchmark::kMillisecond);

} // namespace
