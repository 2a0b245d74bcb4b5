/*
 * Times Decimal::add and Decimal::toFixed over the same 4096 repeatable amounts, built before the
 * timed loop so that their construction is not measured.
 */
#include "base/utils/decimal.h"

#include <benchmark/benchmark.h>

#include <vector>

// Statistics add every amount of a book through Decimal, so its cost per call matters.
static std::vector<double> amounts()
{
    std::vector<double> values;
    values.reserve(4096);
    // For i = 1 this gives 79.19 + 0.005 = 79.195, a third decimal that toFixed(v, 2) must round
    // away.
    for (int i = 0; i < 4096; ++i)
        values.push_back((i * 7919 % 1000003) / 100.0 + 0.005 * (i % 3));
    return values;
}

static void BM_DecimalAdd(benchmark::State &state)
{
    const std::vector<double> values = amounts();
    for (auto _ : state) {
        // Restarts each iteration, so the sum's size does not depend on the iteration count.
        double sum = 0;
        for (const double v : values)
            sum = Decimal::add(sum, v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_DecimalAdd);

static void BM_DecimalToFixed(benchmark::State &state)
{
    const std::vector<double> values = amounts();
    for (auto _ : state) {
        for (const double v : values)
            benchmark::DoNotOptimize(Decimal::toFixed(v, 2));
    }
    // Counts 4096 calls per iteration, so the rate is per call.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_DecimalToFixed);
