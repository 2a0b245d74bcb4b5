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

#include <chrono>
#include <ctime>
#include <memory>

// The bill DAOs' hot operations over 1,000,000 bills (10 years, 3 books), each beside the bare
// SQLite work that gives the same rows (the floor): stepping the statement and reading every
// column, without building anything.

namespace {

const BillFixture &fixture()
{
    static const BillFixture f = buildBillFixture();
    return f;
}

Database &database()
{
    static std::unique_ptr<Database> db
        = DBProvider::openDatabase(fixture().path, fixture().userId);
    return *db;
}

// The months of the fixture in turn, so each run reads another month of the book.
std::pair<int, int> nextMonth(int &index)
{
    const BillFixture &f = fixture();
    const int m = index++ % (f.years * 12);
    return { f.firstYear + m / 12, m % 12 + 1 };
}

// -- One month of one book -------------------------------------------------------------------

// The floor: the month's rows of the shared book, every column read.
void BM_MonthOfOneBook_Bare(benchmark::State &state)
{
    Database &db = database();
    const qint64 book = fixture().bookIds[1];
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [year, m] = nextMonth(month);
        const auto [start, end] = BillFixture::monthRange(year, m);
        Statement st = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND time>=? AND "
                                  "time<=? AND status!=? ORDER BY time DESC, packid DESC, id DESC");
        st.bindAll({ book, start, end, 0 });
        rows += readAllColumns(st);
    }
    state.counters["bills/month"]
        = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthOfOneBook_Bare)->Unit(benchmark::kMillisecond);

// The month list of the pages: the same bills with categories, tags, refund and reimbursement
// bills.
void BM_MonthOfOneBook_Dao(benchmark::State &state)
{
    BillDao dao(&database());
    BookFilter books;
    books.addBook(Book(fixture().bookIds[1], fixture().userId));
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [year, m] = nextMonth(month);
        rows
            += dao.listByTime(fixture().userId, books, DateFilter::create(year, m), nullptr).size();
    }
    state.counters["bills/month"]
        = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonthOfOneBook_Dao)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Both of the above on the same month in turn in every iteration (which goes first
// alternates), so the ratio holds on a shared machine: CPU milliseconds of each and their
// ratio (CPU and wall). Goal: listByTime within 3x of the bare query and under 20 ms.
void BM_MonthOfOneBook_DaoBesideBare(benchmark::State &state)
{
    Database &db = database();
    BillDao dao(&db);
    const qint64 book = fixture().bookIds[1];
    BookFilter books;
    books.addBook(Book(book, fixture().userId));
    double cpu[2] = { 0, 0 };
    double wall[2] = { 0, 0 };
    int month = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const auto [year, m] = nextMonth(month);
        const auto [start, end] = BillFixture::monthRange(year, m);
        const auto run = [&](int side) {
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            if (side == 0) {
                Statement st
                    = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND time>=? AND "
                                 "time<=? AND status!=? ORDER BY time DESC, packid DESC, id DESC");
                st.bindAll({ book, start, end, 0 });
                benchmark::DoNotOptimize(readAllColumns(st));
            } else {
                benchmark::DoNotOptimize(
                    dao.listByTime(fixture().userId, books, DateFilter::create(year, m), nullptr)
                        .size());
            }
            cpu[side] += processCpuSeconds() - cpuStart;
            wall[side]
                += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                       .count();
        };
        const int first = int(runs++ % 2);
        run(first);
        run(1 - first);
    }
    state.counters["bare_cpu_ms"] = cpu[0] * 1000 / double(runs);
    state.counters["dao_cpu_ms"] = cpu[1] * 1000 / double(runs);
    state.counters["ratio_cpu"] = cpu[1] / cpu[0];
    state.counters["ratio_wall"] = wall[1] / wall[0];
}
BENCHMARK(BM_MonthOfOneBook_DaoBesideBare)->Unit(benchmark::kMillisecond);

// -- Local search ----------------------------------------------------------------------------

// A remark keyword that names no category and no tag, over all ten years of the shared book.
constexpr const char *kKeyword = "taxi";

void BM_SearchKeywordAllTime_Bare(benchmark::State &state)
{
    Database &db = database();
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND status!=0 AND "
                                  "remark LIKE ? ESCAPE '/' ORDER BY time DESC, packid DESC, id "
                                  "DESC");
        st.bindAll({ fixture().bookIds[1], QStringLiteral("%taxi%") });
        rows = readAllColumns(st);
    }
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeywordAllTime_Bare)->Unit(benchmark::kMillisecond);

void BM_SearchKeywordAllTime_Dao(benchmark::State &state)
{
    BillSearchDao dao(&database());
    BookFilter books;
    books.addBook(Book(fixture().bookIds[1], fixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(kKeyword);
    query.tagEnabled = true;
    qint64 rows = 0;
    for (auto _ : state)
        rows = dao.search(fixture().userId, books, query).size();
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeywordAllTime_Dao)->Unit(benchmark::kMillisecond);

// -- The push queue --------------------------------------------------------------------------

const std::string kUnsyncedWhere = " WHERE (userid=? OR userid='') AND "
    + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?";

void BM_UnsyncedCount_Bare(benchmark::State &state)
{
    Database &db = database();
    const std::string sql = "SELECT count(id) FROM user_bill" + kUnsyncedWhere;
    for (auto _ : state)
        benchmark::DoNotOptimize(db.queryValue(sql, { fixture().userId, 22 }));
}
BENCHMARK(BM_UnsyncedCount_Bare)->Unit(benchmark::kMicrosecond);

void BM_UnsyncedCount_Dao(benchmark::State &state)
{
    BillSyncDao dao(&database());
    for (auto _ : state)
        benchmark::DoNotOptimize(dao.getUnSyncCount(fixture().userId));
}
BENCHMARK(BM_UnsyncedCount_Dao)->Unit(benchmark::kMicrosecond);

void BM_FirstPushBatch_Bare(benchmark::State &state)
{
    Database &db = database();
    const std::string sql = "SELECT * FROM user_bill" + kUnsyncedWhere
        + " ORDER BY time DESC, packid DESC, id DESC LIMIT 200";
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare(sql);
        st.bindAll({ fixture().userId, 22 });
        rows = readAllColumns(st);
    }
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_FirstPushBatch_Bare)->Unit(benchmark::kMillisecond);

void BM_FirstPushBatch_Dao(benchmark::State &state)
{
    BillSyncDao dao(&database());
    qint64 rows = 0;
    for (auto _ : state)
        rows = dao.listUnSync(fixture().userId, 200).size();
    state.counters["bills"] = static_cast<double>(rows);
}
BENCHMARK(BM_FirstPushBatch_Dao)->Unit(benchmark::kMillisecond);

// -- Storing a pulled page -------------------------------------------------------------------

// 500 synchronised bills of a shared book as the server would send them again: storing them
// rewrites the same rows, so the fixture stays as it is.
const QList<Bill> &pulledPage()
{
    static const QList<Bill> page = [] {
        BillDao dao(&database());
        const std::vector<Json> rows
            = dao.listAllRaw(Where::sql({ "bookid=?", "status=?", "time>=?" },
                                 { fixture().bookIds[1], 1,
                                     BillFixture::monthRange(fixture().firstYear + 5, 1).first }),
                { { "time", true } }, 500);
        const std::vector<Bill> bills = dao.parseDB(rows);
        return QList<Bill>(bills.begin(), bills.end());
    }();
    return page;
}

void BM_SavePulledPage500_Bare(benchmark::State &state)
{
    Database &db = database();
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
    BillSyncDao dao(&database());
    const QList<Bill> &page = pulledPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(dao.savePullResult(page, QList<qint64>(), std::nullopt));
    state.SetItemsProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_SavePulledPage500_Dao)->Unit(benchmark::kMillisecond);

} // namespace
