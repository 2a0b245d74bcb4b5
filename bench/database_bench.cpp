#include "bill_fixture.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"

#include <benchmark/benchmark.h>

#include <memory>

// The bare SQLite cost of the bill queries over 1,000,000 bills (10 years, 3 books): the floor
// that the DAO benchmarks compare with.

namespace {

// The first and last second of the fixture's months in turn, so each run reads another month of
// the book.
std::pair<qint64, qint64> nextMonthRange(int &index)
{
    const auto [year, month] = nextDefaultFixtureMonth(index);
    return BillFixture::monthRange(year, month);
}

// One month of one (shared) book: step through the rows and read every column, as a row
// reader does, without building anything.
void BM_MonthOfOneBook_BareRead(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const qint64 book = defaultBillFixture().bookIds[1];
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [start, end] = nextMonthRange(month);
        rows += readMonthOfBookBare(db, book, start, end);
    }
    state.counters["rows/month"]
        = static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_MonthOfOneBook_BareRead)->Unit(benchmark::kMillisecond);

// The same month read into JSON rows (what the data-access base hands to record readers).
void BM_MonthOfOneBook_JsonRows(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const qint64 book = defaultBillFixture().bookIds[1];
    int month = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto [start, end] = nextMonthRange(month);
        const std::vector<Json> result = db.query(kMonthOfBookSql, { book, start, end, 0 });
        rows += static_cast<qint64>(result.size());
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_MonthOfOneBook_JsonRows)->Unit(benchmark::kMillisecond);

// The same query with the indexes switched off: what every month list cost before them.
void BM_MonthOfOneBook_WithoutIndex(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const qint64 book = defaultBillFixture().bookIds[1];
    int month = 0;
    for (auto _ : state) {
        const auto [start, end] = nextMonthRange(month);
        Statement st = db.prepare(
            "SELECT * FROM user_bill NOT INDEXED WHERE bookid=? AND time>=? AND time<=?"
            " AND status!=? ORDER BY time DESC, packid DESC, id DESC");
        st.bindAll({ book, start, end, 0 });
        qint64 rows = 0;
        while (st.step())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MonthOfOneBook_WithoutIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// The number of bills waiting to be pushed (asked after every change).
void BM_UnsyncedCount(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const std::string sql = "SELECT count(id) FROM user_bill WHERE (userid=? OR userid='') AND "
        + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?";
    for (auto _ : state)
        benchmark::DoNotOptimize(db.queryValue(sql, { defaultBillFixture().userId, 22 }));
}
BENCHMARK(BM_UnsyncedCount)->Unit(benchmark::kMicrosecond);

} // namespace
