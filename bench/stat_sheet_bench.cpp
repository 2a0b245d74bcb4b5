#include "base/records/asset.h"
#include "base/records/bill_list/bill_stat_item.h"
#include "base/statistics/bill_sheet_loaders.h"

#include "bill_generator.h"
#include "stat_pass.h"

#include <benchmark/benchmark.h>

#include <algorithm>

// The bill sheets behind a figure can list a whole year's bills. These measure, over 100,000
// generated bills (NELVOX_BENCH_BILLS overrides), the sort toggle against a plain `std::sort` of
// the same bills by the same key, and the account sheet's inflow and outflow against one
// statistic-set accumulation pass over the same bills.

namespace {

constexpr qint64 kSheetBills = 100000;

QList<Bill> sheetBills()
{
    BillGeneratorOptions options;
    options.count
        = qEnvironmentVariableIsSet("NELVOX_BENCH_BILLS") ? benchBillCount() : kSheetBills;
    return generateBills(options);
}

} // namespace

// The sort action: amount order from the loaded (time) order.
static void BM_SheetSortByMoney(benchmark::State &state)
{
    const QList<Bill> loaded = sheetBills();
    for (auto _ : state) {
        state.PauseTiming();
        QList<Bill> shown = loaded;
        shown.detach();
        state.ResumeTiming();
        bill_sheets::sortBills(shown, true);
        benchmark::DoNotOptimize(shown.constData());
    }
    state.SetItemsProcessed(state.iterations() * loaded.size());
}
BENCHMARK(BM_SheetSortByMoney)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reference: std::sort of the same bills by the same key.
static void BM_StdSortByMoney(benchmark::State &state)
{
    const QList<Bill> loaded = sheetBills();
    for (auto _ : state) {
        state.PauseTiming();
        QList<Bill> shown = loaded;
        shown.detach();
        state.ResumeTiming();
        std::sort(shown.begin(), shown.end(), [](const Bill &a, const Bill &b) {
            return a.money != b.money ? a.money > b.money : a.time > b.time;
        });
        benchmark::DoNotOptimize(shown.constData());
    }
    state.SetItemsProcessed(state.iterations() * loaded.size());
}
BENCHMARK(BM_StdSortByMoney)->Unit(benchmark::kMillisecond)->Iterations(10);

// The account sheet's inflow and outflow, every bill moving the account.
static void BM_SheetAccountFlows(benchmark::State &state)
{
    QList<Bill> bills = sheetBills();
    for (Bill &bill : bills)
        bill.assetid = 9;
    Asset account(QStringLiteral("u1"));
    account.assetId = 9;
    for (auto _ : state) {
        const bill_sheets::AccountFlows flows = bill_sheets::accountFlows(bills, account, true);
        benchmark::DoNotOptimize(flows.inflow);
    }
    state.SetItemsProcessed(state.iterations() * bills.size());
}
BENCHMARK(BM_SheetAccountFlows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: one statistic-set accumulation pass.
static void BM_StatSetPass(benchmark::State &state)
{
    runStatSetPasses(state, sheetBills());
}
BENCHMARK(BM_StatSetPass)->Unit(benchmark::kMillisecond)->Iterations(5);
