#include "bill_fixture.h"

#include "base/database/bill_search_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

// The search page's search over 1,000,000 bills (10 years, 3 books): the data-access search of
// all time in the shared book (about 333,000 bills) followed by the month grouping with its
// totals (what SearchPresenter does before the page shows the list), beside the bare SQLite
// query that gives the same rows with every column read. Both run in turn in every iteration
// (which goes first alternates); the counters give the CPU milliseconds of each and their
// ratios. Goal: the page's search within 3x of the bare query.

namespace {

const BillFixture &searchFixture()
{
    static const BillFixture f = buildBillFixture();
    return f;
}

Database &searchDatabase()
{
    static std::unique_ptr<Database> db
        = DBProvider::openDatabase(searchFixture().path, searchFixture().userId);
    return *db;
}

double searchCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Case 0: the empty keyword (every bill of the book, as the page opens); 1 and 2: remark words
// in about 5% and 0.4% of the bills, found through the remark index.
const char *const kPageSearchWords[] = { "", "taxi", "dentist" };

qint64 bareSearchRows(Database &db, const char *word)
{
    const QString text = QString::fromUtf8(word);
    const qint64 book = searchFixture().bookIds[1];
    if (text.isEmpty()) {
        Statement st = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND status!=0 "
                                  "ORDER BY time DESC, packid DESC, id DESC");
        st.bindAll({ book });
        return readAllColumns(st);
    }
    Statement st = db.prepare(
        "SELECT * FROM user_bill WHERE id IN (SELECT rowid FROM bill_remark_fts WHERE "
        "bill_remark_fts MATCH ?) AND +bookid=? AND status!=0 ORDER BY time DESC, packid DESC, "
        "id DESC");
    st.bindAll({ QLatin1Char('"') + text + QLatin1Char('"'), book });
    return readAllColumns(st);
}

// What the page's search does: the search, then the bills grouped by month.
qint64 pageSearchRows(BillSearchDao &dao, const char *word)
{
    BookFilter books;
    books.addBook(Book(searchFixture().bookIds[1], searchFixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    RangeBillListMonth list;
    list.refresh(dao.search(searchFixture().userId, books, query), true);
    benchmark::DoNotOptimize(list.rowCount());
    return list.bills().size();
}

void BM_SearchPageBesideBare(benchmark::State &state)
{
    Database &db = searchDatabase();
    BillSearchDao dao(&db);
    const char *word = kPageSearchWords[state.range(0)];
    double cpu[2] = { 0, 0 };
    double wall[2] = { 0, 0 };
    qint64 found[2] = { 0, 0 };
    qint64 runs = 0;
    for (auto _ : state) {
        const auto run = [&](int side) {
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = searchCpuSeconds();
            found[side] = side == 0 ? bareSearchRows(db, word) : pageSearchRows(dao, word);
            cpu[side] += searchCpuSeconds() - cpuStart;
            wall[side]
                += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                       .count();
        };
        const int first = int(runs++ % 2);
        run(first);
        run(1 - first);
    }
    state.counters["bills"] = static_cast<double>(found[1]);
    state.counters["bare_bills"] = static_cast<double>(found[0]);
    state.counters["bare_cpu_ms"] = cpu[0] * 1000 / double(runs);
    state.counters["page_cpu_ms"] = cpu[1] * 1000 / double(runs);
    state.counters["ratio_cpu"] = cpu[1] / cpu[0];
    state.counters["ratio_wall"] = wall[1] / wall[0];
}
BENCHMARK(BM_SearchPageBesideBare)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The two steps of the page's search on their own: the data-access search, then the grouping of
// what it found (CPU milliseconds of each).
void BM_SearchPageSteps(benchmark::State &state)
{
    BillSearchDao dao(&searchDatabase());
    const char *word = kPageSearchWords[state.range(0)];
    BookFilter books;
    books.addBook(Book(searchFixture().bookIds[1], searchFixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    double cpu[2] = { 0, 0 };
    qint64 runs = 0;
    for (auto _ : state) {
        double start = searchCpuSeconds();
        QList<Bill> bills = dao.search(searchFixture().userId, books, query);
        cpu[0] += searchCpuSeconds() - start;
        start = searchCpuSeconds();
        RangeBillListMonth list;
        list.refresh(std::move(bills), true);
        benchmark::DoNotOptimize(list.rowCount());
        cpu[1] += searchCpuSeconds() - start;
        ++runs;
    }
    state.counters["search_cpu_ms"] = cpu[0] * 1000 / double(runs);
    state.counters["group_cpu_ms"] = cpu[1] * 1000 / double(runs);
}
BENCHMARK(BM_SearchPageSteps)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
