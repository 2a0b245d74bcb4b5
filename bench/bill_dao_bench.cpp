#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/bill_dao.h"
#include "base/database/bill_search_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <functional>
#include <memory>
#include <stdexcept>

// The bill DAOs' hot operations over 1,000,000 bills (10 years, 3 books), each beside the bare
// SQLite work that gives the same rows (the floor): stepping the statement and reading every
// column, without building anything.

namespace {

// -- One month of one book -------------------------------------------------------------------

// The floor: the month's rows of the shared book, every column read.
void BM_MonthOfOneBook_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const qint64 book = defaultBillFixture().bookIds[1];
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [year, m] = nextDefaultFixtureMonth(month);
        const auto [start, end] = BillFixture::monthRange(year, m);
        rows += readMonthOfBookBare(db, book, start, end);
    }
    state.counters["bills/month"]
        = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthOfOneBook_Bare)->Unit(benchmark::kMillisecond);

// The month list of the pages: the same bills with categories, tags, refund and reimbursement
// bills.
void BM_MonthOfOneBook_Dao(benchmark::State &state)
{
    BillDao dao(&defaultBillDatabase());
    BookFilter books;
    books.addBook(Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId));
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [year, m] = nextDefaultFixtureMonth(month);
        rows += dao.listByTime(
                       defaultBillFixture().userId, books, DateFilter::create(year, m), nullptr)
                    .size();
    }
    state.counters["bills/month"]
        = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthOfOneBook_Dao)->Unit(benchmark::kMillisecond);

// Both of the above on the same month in turn in every iteration (which goes first
// alternates), so the ratio holds on a shared machine: CPU milliseconds of each and their
// ratio (CPU and wall). Goal: listByTime within 3x of the bare query and under 20 ms.
void BM_MonthOfOneBook_DaoBesideBare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    BillDao dao(&db);
    const qint64 book = defaultBillFixture().bookIds[1];
    BookFilter books;
    books.addBook(Book(book, defaultBillFixture().userId));
    BesideTimes times;
    int month = 0;
    for (auto _ : state) {
        const auto [year, m] = nextDefaultFixtureMonth(month);
        const auto [start, end] = BillFixture::monthRange(year, m);
        times.runBoth([&](int side) {
            if (side == 0) {
                benchmark::DoNotOptimize(readMonthOfBookBare(db, book, start, end));
            } else {
                benchmark::DoNotOptimize(dao.listByTime(defaultBillFixture().userId, books,
                                                DateFilter::create(year, m), nullptr)
                                             .size());
            }
        });
    }
    times.setCounters(state, "dao");
}
BENCHMARK(BM_MonthOfOneBook_DaoBesideBare)->Unit(benchmark::kMillisecond);

// -- Local search ----------------------------------------------------------------------------

// Remark keywords that name no category and no tag, searched over all ten years of the shared
// book: a word in about 0.4% of the bills, one in about 5%, and a Chinese word of three
// characters (0.4%) and of two (5%; shorter than the index's trigrams, so scanned).
const char *const kSearchWords[] = { "dentist", "taxi", "停车费", "早餐" };

// The best bare query that finds the same remarks: the rows the remark index names, read by id
// (the book's index kept out, "+bookid"), for three or more characters, else LIKE over the
// book's rows on its index; every column read, in the list's order.
qint64 bareSearch(Database &db, const char *word)
{
    const QString text = QString::fromUtf8(word);
    const bool indexed = text.size() >= 3;
    Statement st = db.prepare(std::string("SELECT * FROM user_bill WHERE ")
        + (indexed ? "id IN (SELECT rowid FROM bill_remark_fts WHERE bill_remark_fts MATCH ?)"
                   : "remark LIKE ? ESCAPE '/'")
        + (indexed ? " AND +bookid=?" : " AND bookid=?")
        + " AND status!=0 ORDER BY time DESC, packid DESC, id DESC");
    st.bindAll({ indexed ? QLatin1Char('"') + text + QLatin1Char('"')
                         : QLatin1Char('%') + text + QLatin1Char('%'),
        defaultBillFixture().bookIds[1] });
    return readAllColumns(st);
}

qint64 daoSearch(BillSearchDao &dao, const char *word)
{
    BookFilter books;
    books.addBook(Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    return dao.search(defaultBillFixture().userId, books, query).size();
}

// The scan the search made before the remark index: LIKE over every remark of the book.
void BM_SearchKeywordAllTime_Like(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND status!=0 AND "
                                  "remark LIKE ? ESCAPE '/' ORDER BY time DESC, packid DESC, id "
                                  "DESC");
        st.bindAll({ defaultBillFixture().bookIds[1],
            QStringLiteral("%") + QString::fromUtf8(kSearchWords[state.range(0)]) + u'%' });
        rows = readAllColumns(st);
    }
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeywordAllTime_Like)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchKeywordAllTime_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    qint64 rows = 0;
    for (auto _ : state)
        rows = bareSearch(db, kSearchWords[state.range(0)]);
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeywordAllTime_Bare)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchKeywordAllTime_Dao(benchmark::State &state)
{
    BillSearchDao dao(&defaultBillDatabase());
    qint64 rows = 0;
    for (auto _ : state)
        rows = daoSearch(dao, kSearchWords[state.range(0)]);
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeywordAllTime_Dao)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration (which goes first alternates): CPU milliseconds of each and
// their ratios. Goal: the search within 2x of the bare query, under 50 ms for the rare word.
void BM_SearchBesideBare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    BillSearchDao dao(&db);
    const char *word = kSearchWords[state.range(0)];
    BesideTimes times;
    qint64 found[2] = { 0, 0 };
    for (auto _ : state)
        times.runBoth([&](int side) {
            found[side] = side == 0 ? bareSearch(db, word) : daoSearch(dao, word);
        });
    state.counters["bills"] = static_cast<double>(found[1]);
    state.counters["bare_bills"] = static_cast<double>(found[0]);
    times.setCounters(state, "dao");
}
BENCHMARK(BM_SearchBesideBare)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// -- The push queue --------------------------------------------------------------------------

const std::string kUnsyncedWhere = " WHERE (userid=? OR userid='') AND "
    + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?";

void BM_UnsyncedCount_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const std::string sql = "SELECT count(id) FROM user_bill" + kUnsyncedWhere;
    for (auto _ : state)
        benchmark::DoNotOptimize(db.queryValue(sql, { defaultBillFixture().userId, 22 }));
}
BENCHMARK(BM_UnsyncedCount_Bare)->Unit(benchmark::kMicrosecond);

void BM_UnsyncedCount_Dao(benchmark::State &state)
{
    BillSyncDao dao(&defaultBillDatabase());
    for (auto _ : state)
        benchmark::DoNotOptimize(dao.getUnSyncCount(defaultBillFixture().userId));
}
BENCHMARK(BM_UnsyncedCount_Dao)->Unit(benchmark::kMicrosecond);

void BM_FirstPushBatch_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const std::string sql = "SELECT * FROM user_bill" + kUnsyncedWhere
        + " ORDER BY time DESC, packid DESC, id DESC LIMIT 200";
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare(sql);
        st.bindAll({ defaultBillFixture().userId, 22 });
        rows = readAllColumns(st);
    }
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_FirstPushBatch_Bare)->Unit(benchmark::kMillisecond);

void BM_FirstPushBatch_Dao(benchmark::State &state)
{
    BillSyncDao dao(&defaultBillDatabase());
    qint64 rows = 0;
    for (auto _ : state)
        rows = dao.listUnSync(defaultBillFixture().userId, 200).size();
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_FirstPushBatch_Dao)->Unit(benchmark::kMillisecond);

// -- Storing a pulled page -------------------------------------------------------------------

// 500 synchronised bills of a shared book as the server would send them again: storing them
// rewrites the same rows, so the fixture stays as it is.
const QList<Bill> &pulledPage()
{
    static const QList<Bill> page = [] {
        BillDao dao(&defaultBillDatabase());
        const std::vector<Json> rows = dao.listAllRaw(
            Where::sql({ "bookid=?", "status=?", "time>=?" },
                { defaultBillFixture().bookIds[1], 1,
                    BillFixture::monthRange(defaultBillFixture().firstYear + 5, 1).first }),
            { { "time", true } }, 500);
        const std::vector<Bill> bills = dao.parseDB(rows);
        return QList<Bill>(bills.begin(), bills.end());
    }();
    return page;
}

void BM_SavePulledPage500_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    std::vector<Json> rows;
    for (const Bill &bill : pulledPage())
        rows.push_back(bill.toDbJson());
    std::string names;
    std::string marks;
    for (const auto &[key, value] : rows.front().items()) {
        names += (names.empty() ? "" : ", ") + key;
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql
        = "INSERT OR REPLACE INTO user_bill (" + names + ") VALUES (" + marks + ")";
    for (auto _ : state) {
        Transaction tx(db);
        Statement insert = db.prepare(sql);
        for (const Json &row : rows) {
            insert.reset();
            SqlArgs args;
            for (const auto &[key, value] : row.items())
                args.emplace_back(value);
            insert.bindAll(args);
            insert.execute();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<qint64>(rows.size()));
}
BENCHMARK(BM_SavePulledPage500_Bare)->Unit(benchmark::kMillisecond);

void BM_SavePulledPage500_Dao(benchmark::State &state)
{
    BillSyncDao dao(&defaultBillDatabase());
    const QList<Bill> &page = pulledPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(dao.savePullResult(page, QList<qint64>(), std::nullopt));
    state.SetItemsProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_SavePulledPage500_Dao)->Unit(benchmark::kMillisecond);

// -- What the remark index's triggers add to writes ----------------------------------------

// One bill with a remark of the shared book, to be saved again as it is.
const QList<Bill> &oneBill()
{
    static const QList<Bill> bill = [] {
        BillDao dao(&defaultBillDatabase());
        const std::vector<Json> rows
            = dao.listAllRaw(Where::sql({ "bookid=?", "status=?", "length(remark)>=8" },
                                 { defaultBillFixture().bookIds[1], 1 }),
                { { "time", true } }, 1);
        const std::vector<Bill> bills = dao.parseDB(rows);
        return QList<Bill>(bills.begin(), bills.end());
    }();
    return bill;
}

// A copy of the fixture (page for page, made once after a checkpoint, kept beside it under the
// fixture's name and `suffix`) with `strip` run on it, opened as the application opens its
// database but without the application's opening steps (which would build again what `strip`
// dropped).
std::unique_ptr<Database> strippedFixtureCopy(
    const QString &suffix, const std::function<void(Database &)> &strip)
{
    const QString path = defaultBillFixture().path + suffix;
    if (!QFile::exists(path)) {
        defaultBillDatabase().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString temporary = path + QStringLiteral(".building");
        QFile::remove(temporary);
        if (!QFile::copy(defaultBillFixture().path, temporary))
            throw std::runtime_error("cannot copy the fixture");
        {
            Database copy(temporary);
            strip(copy);
        }
        if (!QFile::rename(temporary, path))
            throw std::runtime_error("cannot move the copied fixture into place");
    }
    auto opened = std::make_unique<Database>(path);
    opened->applyStandardSettings();
    return opened;
}

// The fixture as it would be without the remark index: the index and its triggers dropped.
Database &databaseWithoutRemarkIndex()
{
    static std::unique_ptr<Database> db
        = strippedFixtureCopy(QStringLiteral(".without-remark-index"), [](Database &copy) {
              copy.exec("DROP TRIGGER IF EXISTS bill_remark_fts_insert;"
                        " DROP TRIGGER IF EXISTS bill_remark_fts_delete;"
                        " DROP TRIGGER IF EXISTS bill_remark_fts_update;"
                        " DROP TRIGGER IF EXISTS bill_remark_note_insert;"
                        " DROP TRIGGER IF EXISTS bill_remark_note_delete;"
                        " DROP TRIGGER IF EXISTS bill_remark_note_update;"
                        " DROP TABLE IF EXISTS bill_remark_fts_pending;"
                        " DROP TABLE bill_remark_fts;");
          });
    return *db;
}

// The same write to the fixture without the remark index (its copy above) and with it, in turn
// in every iteration (which goes first alternates), each in its own transaction. Case 0: one bill
// edited (BillDao::saveAll), its remark changing every time; case 1: a pulled page of 500
// (BillSyncDao::savePullResult) as it is stored, remarks unchanged; case 2: the page with every
// remark changed every time (as new bills are). On the file with the index the write is followed
// by bringing the index up to date (Schema::updateRemarkIndex, as the search or the background
// steps do), so the figure is the whole work of the index. The writes
// alternate between two versions of the rows, so both files keep a content that the search finds
// right.
void BM_RemarkTriggersOnWrite(benchmark::State &state)
{
    Database *dbs[2] = { &databaseWithoutRemarkIndex(), &defaultBillDatabase() };
    const int kind = static_cast<int>(state.range(0));
    QList<Bill> versions[2] = { kind == 0 ? oneBill() : pulledPage(), {} };
    versions[1] = versions[0];
    if (kind != 1) {
        for (Bill &bill : versions[1])
            bill.remark += QStringLiteral(" 2");
    }
    const qint64 perWrite = versions[0].size();
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            const QList<Bill> &bills = versions[times.runs % 2];
            // One transaction for the write and the index's work, so that both sides commit
            // once (a search that brings entries up to date commits once more of its own).
            Transaction tx(*dbs[side]);
            if (kind == 0)
                BillDao(dbs[side]).saveAll(bills);
            else
                BillSyncDao(dbs[side]).savePullResult(bills, QList<qint64>(), std::nullopt);
            if (side == 1)
                Schema::updateRemarkIndex(*dbs[side]);
            tx.commit();
        });
    }
    const double perBill = static_cast<double>(perWrite);
    const double runs = double(times.runs);
    state.counters["without_cpu_us"] = times.cpu[0] * 1e6 / runs;
    state.counters["with_cpu_us"] = times.cpu[1] * 1e6 / runs;
    state.counters["added_cpu_us_per_bill"] = (times.cpu[1] - times.cpu[0]) * 1e6 / runs / perBill;
    state.counters["added_wall_us_per_bill"]
        = (times.wall[1] - times.wall[0]) * 1e6 / runs / perBill;
    times.setRatios(state);
}
BENCHMARK(BM_RemarkTriggersOnWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// -- What the account day sums' triggers add to writes --------------------------------------

// The fixture as it would be without the account day sums: the sums' triggers and tables
// dropped.
Database &databaseWithoutDaySums()
{
    static std::unique_ptr<Database> db
        = strippedFixtureCopy(QStringLiteral(".without-day-sums"), [](Database &copy) {
              for (const Json &row : copy.query("SELECT name FROM sqlite_master WHERE"
                                                " type='trigger' AND name LIKE 'account_day%'"))
                  copy.exec("DROP TRIGGER " + row["name"].get<std::string>());
              copy.exec("DROP TABLE IF EXISTS account_day_sums;"
                        " DROP TABLE IF EXISTS account_day_rest;"
                        " DROP TABLE IF EXISTS account_day_meta;");
          });
    return *db;
}

// The same write to the fixture without the sums (its copy above) and with them, in turn in
// every iteration, each in its own transaction. Case 0: one bill edited (BillDao::saveAll), its
// amount and time changing every time; case 1: a pulled page of 500
// (BillSyncDao::savePullResult) as it is stored (every bill replaced by itself); case 2: the
// page with every amount and time changed (each bill moves between days); case 3: the page's
// bills deleted and stored again (BillDao::deleteByIds, then saveAll). The writes alternate
// between two versions of the rows, so both files keep the same bills.
void BM_DaySumsTriggersOnWrite(benchmark::State &state)
{
    Database *dbs[2] = { &databaseWithoutDaySums(), &defaultBillDatabase() };
    const int kind = static_cast<int>(state.range(0));
    QList<Bill> versions[2] = { kind == 0 ? oneBill() : pulledPage(), {} };
    versions[1] = versions[0];
    if (kind == 0 || kind == 2) {
        for (Bill &bill : versions[1]) {
            bill.money += 1;
            bill.time += 86400 + 3600;
        }
    }
    std::vector<SqlValue> ids;
    for (const Bill &bill : versions[0])
        ids.emplace_back(bill.id);
    const qint64 perWrite = versions[0].size();
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            const QList<Bill> &bills = versions[times.runs % 2];
            Transaction tx(*dbs[side]);
            if (kind == 0)
                BillDao(dbs[side]).saveAll(bills);
            else if (kind == 3) {
                BillDao(dbs[side]).deleteByIds(ids);
                BillDao(dbs[side]).saveAll(bills);
            } else
                BillSyncDao(dbs[side]).savePullResult(bills, QList<qint64>(), std::nullopt);
            tx.commit();
        });
    }
    const double perBill = static_cast<double>(perWrite);
    const double runs = double(times.runs);
    state.counters["without_cpu_us"] = times.cpu[0] * 1e6 / runs;
    state.counters["with_cpu_us"] = times.cpu[1] * 1e6 / runs;
    state.counters["added_cpu_us_per_bill"] = (times.cpu[1] - times.cpu[0]) * 1e6 / runs / perBill;
    state.counters["added_wall_us_per_bill"]
        = (times.wall[1] - times.wall[0]) * 1e6 / runs / perBill;
    times.setRatios(state);
}
BENCHMARK(BM_DaySumsTriggersOnWrite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
