#include "base/utils/clock.h"

#include <benchmark/benchmark.h>

// Proves the benchmark wiring and keeps an eye on the cost of asking for "now", which hot
// paths (throttles, expiry checks) do often.
static void BM_ClockNowMs(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Clock::nowMs());
}
BENCHMARK(BM_ClockNowMs);

static void BM_ClockMonotonic(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Clock::monotonicNowMs());
}
BENCHMARK(BM_ClockMonotonic);
