#include "bill_fixture.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/statement.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/local_stat_helper.h"
#include "base/statistics/stat_bill_reader.h"

#include <benchmark/benchmark.h>

#include <memory>

// The statistics engine over 1,000,000 bills (10 years, 3 books), beside the bare GROUP BY of
// the same rows (sums and counts by type, category and member), the floor of any statistics of
// those rows. Goals: the year cases within 2x the GROUP BY, the month within 3x and under
// 20 ms, all time under 1 s.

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

Book bookOf(qint64 id)
{
    Book b;
    b.bookId = id;
    return b;
}

// The shared book, or all three books.
std::unique_ptr<BookFilter> books(bool all)
{
    const BillFixture &f = fixture();
    auto filter = std::make_unique<BookFilter>(bookOf(f.bookIds[1]));
    if (all) {
        for (qint64 id : f.bookIds)
            filter->addBook(bookOf(id));
    }
    return filter;
}

// A month, a year or all time in the middle of the fixture.
DateFilter period(int kind)
{
    const int year = fixture().firstYear + fixture().years / 2;
    if (kind == 0)
        return DateFilter::create(year, 6);
    if (kind == 1)
        return DateFilter::create(year);
    return DateFilter();
}

LocalStatHelper helper()
{
    return LocalStatHelper(
        &database(), { fixture().userId, QStringLiteral("Me"), QStringLiteral("CNY") });
}

// The engine: state.range(0) is the period (0 month, 1 year, 2 all time), state.range(1) the
// books (0 one, 1 three).
void BM_Stat(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    qint64 bills = 0;
    for (auto _ : state) {
        const TimeRangeStatistics r = helper().stat({ &date, filter.get() });
        bills = r.bills->size();
        benchmark::DoNotOptimize(r.getTotalSpend());
    }
    state.counters["bills"] = double(bills);
    state.SetItemsProcessed(state.iterations() * bills);
}
BENCHMARK(BM_Stat)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

// The same walk over fully loaded bills (categories, tags, every column, linked bills in full),
// as the engine read them before its lean read: the gain of that read.
void BM_Stat_FullLoad(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    BillListOptions options;
    options.baseCurrency = QStringLiteral("CNY");
    qint64 bills = 0;
    for (auto _ : state) {
        const TimeRangeStatistics r = helper().processStat(date, *filter, nullptr,
            BillDao(&database()).listByTime(fixture().userId, *filter, date, nullptr, options));
        bills = r.bills->size();
        benchmark::DoNotOptimize(r.getTotalSpend());
    }
    state.counters["bills"] = double(bills);
}
BENCHMARK(BM_Stat_FullLoad)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

// The bare GROUP BY over the same rows, book by book as the engine reads them: sums and counts
// by type, category and member.
void BM_Stat_GroupBy(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, nullptr);
    Database &db = database();
    qint64 groups = 0;
    for (auto _ : state) {
        groups = 0;
        for (qint64 book : filter->ids()) {
            // The default book holds only the user's bills, as the engine reads it.
            Statement st = db.prepare(
                "SELECT type, cateid, userid, SUM(money), COUNT(*) FROM user_bill"
                " WHERE (?=0 OR userid=?) AND bookid=? AND time>=? AND time<=? AND status!=?"
                " GROUP BY type, cateid, userid");
            st.bindAll({ book == -1 ? 1 : 0, fixture().userId, book, start, end, 0 });
            groups += readAllColumns(st);
        }
    }
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_Stat_GroupBy)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

// The engine's own query, stepped through without reading a column: the floor of its read.
void BM_Stat_RowsOnly(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, nullptr);
    Database &db = database();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (qint64 book : filter->ids()) {
            Statement st = db.prepare(StatBillReader::bookSql(book == -1));
            if (book == -1)
                st.bindAll({ fixture().userId, book, start, end, 0 });
            else
                st.bindAll({ book, start, end, 0 });
            while (st.step())
                ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Stat_RowsOnly)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

// The walk alone over bills already read (the dashboard's path): time per bill.
void BM_ProcessStat(benchmark::State &state)
{
    const DateFilter date = period(1);
    const auto filter = books(false);
    BillListOptions options;
    const QList<Bill> bills
        = BillDao(&database()).listByTime(fixture().userId, *filter, date, nullptr, options);
    for (auto _ : state) {
        const TimeRangeStatistics r = helper().processStat(date, *filter, nullptr, bills);
        benchmark::DoNotOptimize(r.getTotalSpend());
    }
    state.counters["ns/bill"] = benchmark::Counter(double(state.iterations() * bills.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What a result keeps besides its bills: the figures of every entry.
    const TimeRangeStatistics r = helper().processStat(date, *filter, nullptr, bills);
    state.counters["bytes/bill (bill)"] = double(sizeof(Bill));
    state.counters["entries"] = double(r.timeGroupStats->size() + r.spendCateStats->size()
        + r.incomeCateStats->size() + r.memberStats->size());
}
BENCHMARK(BM_ProcessStat)->Unit(benchmark::kMillisecond);

} // namespace
