#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/date_utils.h"

#include "bill_generator.h"
#include "stat_pass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Statistics and grouped lists run over every bill of a period: a heavy book holds 100,000+
// bills and the year and all-time views touch all of them. These measure one pass over
// benchBillCount() generated bills of one year (1,000,000 unless NELVOX_BENCH_BILLS says
// otherwise), in the machine's time zone, as the application runs.

namespace {

// A year of bills, made afresh by each benchmark so that no two large books are held at once
// (a million bills are 1.2 GB).
QList<Bill> yearOfBills(bool newestFirst = true)
{
    BillGeneratorOptions options;
    options.count = benchBillCount();
    options.newestFirst = newestFirst;
    return generateBills(options);
}

} // namespace

// One bill's contribution, added to a range total: the per-bill cost of every statistic.
static void BM_BillStatItemAccumulate(benchmark::State &state)
{
    runStatSetPasses(state, yearOfBills());
}
BENCHMARK(BM_BillStatItemAccumulate)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same in budget mode and in another currency (currency records compared per bill).
static void BM_BillStatItemBudgetUsd(benchmark::State &state)
{
    runStatSetPasses(state, yearOfBills(), true, QStringLiteral("USD"));
}
BENCHMARK(BM_BillStatItemBudgetUsd)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of grouping: the bill order of the lists over the same bills, shuffled.
static void BM_SortByTimeShuffled(benchmark::State &state)
{
    BillGeneratorOptions options;
    options.count = benchBillCount();
    options.newestFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        QList<Bill> bills = generateBills(options);
        state.ResumeTiming();
        Bill::sortByTime(bills, true);
        benchmark::DoNotOptimize(bills.constData());
        state.PauseTiming();
        bills = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * options.count);
}
BENCHMARK(BM_SortByTimeShuffled)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bare floor of any ordering: sorting the (time, pack id, id) keys of the shuffled bills,
// without moving a bill.
static void BM_SortKeysShuffled(benchmark::State &state)
{
    const QList<Bill> bills = yearOfBills(false);
    struct Key
    {
        qint64 time;
        qint64 packId;
        qint64 id;
        qsizetype index;
    };
    std::vector<Key> shuffled;
    shuffled.reserve(size_t(bills.size()));
    for (qsizetype i = 0; i < bills.size(); ++i)
        shuffled.push_back({ bills[i].time, bills[i].packId, bills[i].id, i });
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Key> keys = shuffled;
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
            if (a.time != b.time)
                return a.time > b.time;
            if (a.packId != b.packId)
                return a.packId > b.packId;
            if (a.id != b.id)
                return a.id > b.id;
            return a.index < b.index;
        });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * bills.size());
}
BENCHMARK(BM_SortKeysShuffled)->Unit(benchmark::kMillisecond)->Iterations(5);

// One local-time conversion per bill: what grouping would cost without the day cache.
static void BM_LocalDatePerBill(benchmark::State &state)
{
    const QList<Bill> bills = yearOfBills();
    for (auto _ : state) {
        int sum = 0;
        for (const Bill &bill : bills)
            sum += localDateTime(bill.time).date().day();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * bills.size());
}
BENCHMARK(BM_LocalDatePerBill)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// A full pass of `list` over a fresh year of bills, in database order or shuffled; the bills
// are made outside the timing and handed over by move, as a page does with what it loaded.
template<class List> void runPass(benchmark::State &state, bool newestFirst, bool tags)
{
    BillGeneratorOptions options;
    options.count = benchBillCount();
    options.newestFirst = newestFirst;
    List list;
    list.loadTagStat = tags;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.refresh({}); // frees the previous bills first: a million bills are 1.2 GB
        QList<Bill> bills = generateBills(options);
        state.ResumeTiming();
        list.refresh(std::move(bills));
        rows = list.rowCount();
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * options.count);
}

} // namespace

static void BM_RangeBillListMonthYear(benchmark::State &state)
{
    runPass<RangeBillListMonth>(state, true, false);
}
BENCHMARK(BM_RangeBillListMonthYear)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RangeBillListMonthYearTags(benchmark::State &state)
{
    runPass<RangeBillListMonth>(state, true, true);
}
BENCHMARK(BM_RangeBillListMonthYearTags)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RangeBillListMonthYearShuffled(benchmark::State &state)
{
    runPass<RangeBillListMonth>(state, false, false);
}
BENCHMARK(BM_RangeBillListMonthYearShuffled)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RangeBillListDayYear(benchmark::State &state)
{
    runPass<RangeBillListDay>(state, true, false);
}
BENCHMARK(BM_RangeBillListDayYear)->Unit(benchmark::kMillisecond)->Iterations(3);
