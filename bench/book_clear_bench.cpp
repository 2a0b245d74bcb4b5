#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/book/book_manage_service.h"
#include "base/database/account_day_sums.h"
#include "base/database/database.h"
#include "base/database/transaction.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Clearing a range of days and deleting a book remove bills by book and time on the device once
// the server has confirmed. Measured on a copy of the 1,000,000-bill fixture, each beside the
// bare SQL DELETE of the same rows in one transaction (the floor), both sides in turn in every
// iteration:
//
// - `BM_ClearMonthBesideBare`: one month of the first shared book (about 2,800 bills of two
//   members) through BookManageService::clearLocalBills;
// - `BM_DeleteBookBesideBare`: every bill of that book (about a third of the file) with its
//   member rows and its book row through BookManageService::forgetBook.
//
// Before each side, untimed, the rows it deletes are kept aside in temporary tables; after it
// they are put back, so every side of every run deletes the same rows. The bare side deletes
// with the account day sums' triggers held as a write of many bills holds them (their zone put
// back before the commit) and its rows are put back the same way, so it is the delete with the
// sums' triggers idle, and the sums stay those of the bills for the other side.

namespace {

Database &bookClearDatabase()
{
    static std::unique_ptr<Database> db = openDefaultBillFixtureCopy(QStringLiteral(".book_clear"));
    return *db;
}

qint64 sharedBook()
{
    return defaultBillFixture().bookIds[1];
}

// A month in the middle of the fixture's years: first and last second, local time.
std::pair<qint64, qint64> clearedMonth()
{
    const BillFixture &f = defaultBillFixture();
    return BillFixture::monthRange(f.firstYear + f.years / 2, 6);
}

// The rows of `table` matching `where`, kept aside in a temporary table of the same name.
struct Kept
{
    std::string table;
    std::string where;
    SqlArgs args;
};

void keepAside(Database &db, const std::vector<Kept> &kept)
{
    for (const Kept &k : kept) {
        db.execute("DROP TABLE IF EXISTS temp.kept_" + k.table);
        db.execute("CREATE TEMP TABLE kept_" + k.table + " AS SELECT * FROM " + k.table + " WHERE "
                + k.where,
            k.args);
    }
}

// Runs `write` in a transaction; with `held`, the account day sums' triggers held for it as a
// write of many bills holds them (the sums marked out of date and the connection's hold set),
// then their zone put back before the commit: they still hold what they held before.
void inTransaction(Database &db, bool held, const std::function<void()> &write)
{
    Transaction tx(db);
    const Json zone = db.queryValue("SELECT zone FROM account_day_meta");
    if (held) {
        db.exec("UPDATE account_day_meta SET zone=NULL");
        db.billFunctions().setHeld(true);
    }
    write();
    if (held) {
        db.billFunctions().setHeld(false);
        db.execute("UPDATE account_day_meta SET zone=?", { zone });
    }
    tx.commit();
}

void putBack(Database &db, const std::vector<Kept> &kept, bool held)
{
    inTransaction(db, held, [&] {
        for (const Kept &k : kept)
            db.execute("INSERT INTO " + k.table + " SELECT * FROM temp.kept_" + k.table);
    });
}

qint64 countOf(Database &db, const std::string &sql, const SqlArgs &args = {})
{
    return db.queryValue(sql, args).get<qint64>();
}

// Stops the run unless the bare DELETE reads the (bookid, time) index.
bool usesBookTimeIndex(benchmark::State &state, const std::string &sql, const SqlArgs &args)
{
    for (const Json &row : bookClearDatabase().query("EXPLAIN QUERY PLAN " + sql, args)) {
        const std::string detail = row["detail"].get<std::string>();
        if (detail.find("idx_user_bill_book_time") == std::string::npos) {
            state.SkipWithError(("not the book's time index: " + sql + " -> " + detail).c_str());
            return false;
        }
    }
    return true;
}

// Runs side 0 (`bare`) and side 1 (`measured`) in turn, the first alternating, each on the same
// rows: kept aside, deleted (timed), put back. Each side must delete every kept bill.
void runBeside(benchmark::State &state, const std::vector<Kept> &kept,
    const std::function<void(Database &)> &bare, const std::function<void(Database &)> &measured,
    const std::string &measuredName)
{
    Database &db = bookClearDatabase();
    BesideTimes times;
    qint64 bills = 0;
    for (auto _ : state) {
        const int first = times.runs % 2 == 0 ? 0 : 1;
        for (const int side : { first, 1 - first }) {
            state.PauseTiming();
            keepAside(db, kept);
            bills = countOf(db, "SELECT count(*) FROM temp.kept_user_bill");
            state.ResumeTiming();
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            (side == 0 ? bare : measured)(db);
            times.cpu[side] += processCpuSeconds() - cpuStart;
            times.wall[side]
                += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                       .count();
            state.PauseTiming();
            const qint64 left = countOf(db,
                "SELECT count(*) FROM user_bill WHERE id IN (SELECT id FROM temp.kept_user_bill)");
            putBack(db, kept, side == 0);
            state.ResumeTiming();
            if (left != 0) {
                state.SkipWithError("a side left bills it should have deleted");
                return;
            }
        }
        ++times.runs;
    }
    times.setCounters(state, measuredName);
    state.counters["bills"] = static_cast<double>(bills);
}

void BM_ClearMonthBesideBare(benchmark::State &state)
{
    const BillFixture &f = defaultBillFixture();
    const auto [start, end] = clearedMonth();
    const qint64 book = sharedBook();
    const std::string bareSql = "DELETE FROM user_bill WHERE bookid=? AND time>=? AND time<=?";
    if (!usesBookTimeIndex(state, bareSql, { book, start, end }))
        return;
    runBeside(
        state, { { "user_bill", "bookid=? AND time>=? AND time<=?", { book, start, end } } },
        [&](Database &db) {
            inTransaction(db, true, [&] { db.execute(bareSql, { book, start, end }); });
        },
        [&](Database &db) {
            BookManageService::clearLocalBills(f.userId, book, { start, end }, &db);
        },
        "clear");
}
// A few runs alone are too few for the ratio of two sides of some 40 ms each on a shared machine.
BENCHMARK(BM_ClearMonthBesideBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DeleteBookBesideBare(benchmark::State &state)
{
    const qint64 book = sharedBook();
    if (!usesBookTimeIndex(state, "DELETE FROM user_bill WHERE bookid=?", { book }))
        return;
    runBeside(
        state,
        { { "user_bill", "bookid=?", { book } }, { "book_member", "bookid=?", { book } },
            { "user_book2", "bookid=?", { book } } },
        [&](Database &db) {
            inTransaction(db, true, [&] {
                db.execute("DELETE FROM user_book2 WHERE bookid=?", { book });
                db.execute("DELETE FROM user_bill WHERE bookid=?", { book });
                db.execute("DELETE FROM book_member WHERE bookid=?", { book });
            });
        },
        [&](Database &db) { BookManageService::forgetBook(book, &db); }, "forget");
}
// Each side deletes and puts back a third of the file: a few runs are enough.
BENCHMARK(BM_DeleteBookBesideBare)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same deletion of a whole book through BookManageService::forgetBook with the account day
// sums (side 1, "forget") and without them (side 0, "without": the sums' triggers dropped and the
// sums marked out of date, untimed, before the side, as NELVOX_BENCH_WITHOUT_DAY_SUMS=1 runs
// the program; made again after it, with the sums as they were, since neither the deletion nor
// the putting back touched them), in turn in every iteration. The sides alternate which goes
// first.
void BM_DeleteBookBesideWithoutSums(benchmark::State &state)
{
    Database &db = bookClearDatabase();
    const qint64 book = sharedBook();
    const std::vector<Kept> kept = { { "user_bill", "bookid=?", { book } },
        { "book_member", "bookid=?", { book } }, { "user_book2", "bookid=?", { book } } };
    std::vector<std::string> triggers;
    for (const Json &row : db.query("SELECT sql FROM sqlite_master WHERE type='trigger' AND"
                                    " name LIKE 'account_day_sums%'"))
        triggers.push_back(row["sql"].get<std::string>());
    BesideTimes times;
    qint64 bills = 0;
    for (auto _ : state) {
        const int first = times.runs % 2 == 0 ? 0 : 1;
        for (const int side : { first, 1 - first }) {
            state.PauseTiming();
            keepAside(db, kept);
            bills = countOf(db, "SELECT count(*) FROM temp.kept_user_bill");
            const Json zone = db.queryValue("SELECT zone FROM account_day_meta");
            if (side == 0)
                dropDaySumTriggers(db);
            state.ResumeTiming();
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            BookManageService::forgetBook(book, &db);
            times.cpu[side] += processCpuSeconds() - cpuStart;
            times.wall[side]
                += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                       .count();
            state.PauseTiming();
            const qint64 left = countOf(db,
                "SELECT count(*) FROM user_bill WHERE id IN (SELECT id FROM temp.kept_user_bill)");
            putBack(db, kept, false);
            if (side == 0) {
                Transaction tx(db);
                for (const std::string &sql : triggers)
                    db.exec(sql);
                db.execute("UPDATE account_day_meta SET zone=?", { zone });
                tx.commit();
            }
            state.ResumeTiming();
            if (left != 0 || !AccountDaySums::isCurrent(db)) {
                state.SkipWithError("a side left bills, or the sums out of date");
                return;
            }
        }
        ++times.runs;
    }
    times.setCounters(state, "forget", "without");
    state.counters["bills"] = static_cast<double>(bills);
}
BENCHMARK(BM_DeleteBookBesideWithoutSums)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
