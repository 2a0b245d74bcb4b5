#include "beside_bare.h"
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

#include <functional>
#include <memory>
#include <string>

// The statistics engine over 1,000,000 bills (10 years, 3 books), beside the bare GROUP BY of
// the same rows (sums and counts by type, category and member), the floor of any statistics of
// those rows. Goals: the year cases within 2x the GROUP BY, the month within 3x and under
// 20 ms, all time under 1 s (and its ratio). BM_StatBesideGroupBy runs both in turn in every
// iteration, so the ratio holds on a shared machine; its cases include 1,000,000 bills in one
// year of one book (a fixture of its own).

namespace {

// 1,000,000 bills in one year of the default book.
const BillFixture &oneYearFixture()
{
    static const BillFixture f = buildBillFixture({ 1'000'000, 1, 1 });
    return f;
}

Database &oneYearDatabase()
{
    static std::unique_ptr<Database> db
        = DBProvider::openDatabase(oneYearFixture().path, oneYearFixture().userId);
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
    const BillFixture &f = defaultBillFixture();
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
    const int year = defaultBillFixture().firstYear + defaultBillFixture().years / 2;
    if (kind == 0)
        return DateFilter::create(year, 6);
    if (kind == 1)
        return DateFilter::create(year);
    return DateFilter();
}

LocalStatHelper helper()
{
    return LocalStatHelper(&defaultBillDatabase(),
        { defaultBillFixture().userId, QStringLiteral("Me"), QStringLiteral("CNY") });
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
            BillDao(&defaultBillDatabase())
                .listByTime(defaultBillFixture().userId, *filter, date, nullptr, options));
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

// The figures of a result byte for byte: totals, series, categories with their sub-categories,
// members.
std::string figuresOf(const TimeRangeStatistics &r)
{
    std::string out;
    const auto add = [&out](const StatSet &set) {
        out.append(reinterpret_cast<const char *>(&set), sizeof(StatSet));
    };
    add(r.totalStat);
    if (r.timeGroupStats) {
        for (const auto &entry : *r.timeGroupStats)
            add(entry->statSet);
    }
    std::function<void(const std::optional<QList<CategoryStat>> &)> categories
        = [&](const std::optional<QList<CategoryStat>> &list) {
              if (!list)
                  return;
              for (const CategoryStat &c : *list) {
                  out += std::to_string(c.cateName && c.cateName->id ? *c.cateName->id : -9);
                  out.append(reinterpret_cast<const char *>(&c.selfValue), sizeof(double));
                  add(c.statSet);
                  categories(c.subList);
              }
          };
    categories(r.spendCateStats);
    categories(r.incomeCateStats);
    if (r.memberStats) {
        for (const MemberStat &m : *r.memberStats) {
            out += (m.userid + m.userName).toStdString();
            add(m.statSet);
        }
    }
    return out;
}

// Not a measure: the engine's figures against those of the walk over fully loaded bills on the
// fixture's rows (month, year, three books and year, all time); an error when they differ.
void BM_StatMatchesFullLoad(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    BillListOptions options;
    options.baseCurrency = QStringLiteral("CNY");
    for (auto _ : state) {
        const TimeRangeStatistics rows = helper().stat({ &date, filter.get() });
        const TimeRangeStatistics full = helper().processStat(date, *filter, nullptr,
            BillDao(&defaultBillDatabase())
                .listByTime(defaultBillFixture().userId, *filter, date, nullptr, options));
        if (figuresOf(rows) != figuresOf(full) || rows.bills->size() != full.bills->size())
            state.SkipWithError("the statistics read differs from the full load");
    }
}
BENCHMARK(BM_StatMatchesFullLoad)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The bare GROUP BY over the rows of the books in a period, book by book as the engine reads
// them: sums and counts by type, category and member; the number of groups.
qint64 groupBy(
    Database &db, const QString &userId, const QList<qint64> &bookIds, const DateFilter &date)
{
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, nullptr);
    qint64 groups = 0;
    for (qint64 book : bookIds) {
        // The default book holds only the user's bills, as the engine reads it.
        Statement st = db.prepare(
            "SELECT type, cateid, userid, SUM(money), COUNT(*) FROM user_bill"
            " WHERE (?=0 OR userid=?) AND bookid=? AND time>=? AND time<=? AND status!=?"
            " GROUP BY type, cateid, userid");
        st.bindAll({ book == -1 ? 1 : 0, userId, book, start, end, 0 });
        groups += readAllColumns(st);
    }
    return groups;
}

void BM_Stat_GroupBy(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    qint64 groups = 0;
    for (auto _ : state)
        groups = groupBy(defaultBillDatabase(), defaultBillFixture().userId, filter->ids(), date);
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_Stat_GroupBy)
    ->ArgsProduct({ { 0 }, { 0 } })
    ->ArgsProduct({ { 1 }, { 0, 1 } })
    ->ArgsProduct({ { 2 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

// The engine (load and pass) and the bare GROUP BY of the same rows, in turn in every iteration
// (which goes first alternates), so both see the same load of a shared machine. Cases
// (state.range(0)): 0 one book and month, 1 one book and year, 2 three books and year, 3 three
// books over all time, 4 1,000,000 bills in one year of one book. state.range(1): 0 the bills
// walked as they are read, none kept (what the statistics page asks for), 1 the bills kept in
// the result as small rows. Counters: the CPU time of each side per run and their ratio (CPU
// and wall).
void BM_StatBesideGroupBy(benchmark::State &state)
{
    const bool keepBills = state.range(1) != 0;
    const int which = int(state.range(0));
    const bool oneYear = which == 4;
    const BillFixture &f = oneYear ? oneYearFixture() : defaultBillFixture();
    Database &db = oneYear ? oneYearDatabase() : defaultBillDatabase();
    const DateFilter date = oneYear ? DateFilter::create(f.firstYear)
                                    : period(which == 0  ? 0
                                            : which == 3 ? 2
                                                         : 1);
    std::unique_ptr<BookFilter> filter;
    if (oneYear)
        filter = std::make_unique<BookFilter>(bookOf(-1));
    else
        filter = books(which >= 2);
    LocalStatHelper engine(&db, { f.userId, QStringLiteral("Me"), QStringLiteral("CNY") });

    // Side 0 the GROUP BY, side 1 the engine, which goes first in the first run.
    BesideTimes times;
    times.leadingSide = 1;
    qint64 bills = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                benchmark::DoNotOptimize(groupBy(db, f.userId, filter->ids(), date));
                return;
            }
            StatFilters filters { &date, filter.get() };
            filters.keepBills = keepBills;
            const TimeRangeStatistics r = engine.stat(filters);
            bills = r.billDigest->billCount;
            benchmark::DoNotOptimize(r.getTotalSpend());
        });
    }
    state.counters["bills"] = double(bills);
    times.setCounters(state, "stat", "groupby");
}
BENCHMARK(BM_StatBesideGroupBy)
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

// The engine's own query, stepped through without reading a column: the floor of its read.
void BM_Stat_RowsOnly(benchmark::State &state)
{
    const DateFilter date = period(int(state.range(0)));
    const auto filter = books(state.range(1) != 0);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, nullptr);
    Database &db = defaultBillDatabase();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (qint64 book : filter->ids()) {
            Statement st = db.prepare(StatBillReader::bookSql(book == -1));
            if (book == -1)
                st.bindAll({ defaultBillFixture().userId, book, start, end, 0 });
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

// The walk alone over full bills already read (the dashboard's path, each made a small row
// first): time per bill.
void BM_ProcessStat(benchmark::State &state)
{
    const DateFilter date = period(1);
    const auto filter = books(false);
    BillListOptions options;
    const QList<Bill> bills
        = BillDao(&defaultBillDatabase())
              .listByTime(defaultBillFixture().userId, *filter, date, nullptr, options);
    for (auto _ : state) {
        const TimeRangeStatistics r = helper().processStat(date, *filter, nullptr, bills);
        benchmark::DoNotOptimize(r.getTotalSpend());
    }
    state.counters["ns/bill"] = benchmark::Counter(double(state.iterations() * bills.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What a result keeps per bill: a small row (its author, category and extra data shared
    // with the other rows of the read), against a full bill.
    const TimeRangeStatistics r = helper().processStat(date, *filter, nullptr, bills);
    state.counters["bytes/bill"] = double(sizeof(StatBill));
    state.counters["bytes/full bill"] = double(sizeof(Bill));
    state.counters["entries"] = double(r.timeGroupStats->size() + r.spendCateStats->size()
        + r.incomeCateStats->size() + r.memberStats->size());
}
BENCHMARK(BM_ProcessStat)->Unit(benchmark::kMillisecond);

} // namespace
