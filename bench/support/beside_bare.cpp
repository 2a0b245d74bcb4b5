/*
 * Reads the CPU clock of the process and turns the summed times of both sides into benchmark
 * counters.
 */
#include "beside_bare.h"

#include <ctime>

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BesideTimes::setRatios(benchmark::State &state) const
{
    // Both sums cover the same runs, so the run count cancels out.
    state.counters["ratio_cpu"] = cpu[1] / cpu[0];
    state.counters["ratio_wall"] = wall[1] / wall[0];
}

void BesideTimes::setCounters(
    benchmark::State &state, const std::string &measured, const std::string &bare) const
{
    // Seconds summed to milliseconds per run: 0.5 s over 100 runs gives 5.
    state.counters[bare + "_cpu_ms"] = cpu[0] * 1000 / double(runs);
    state.counters[measured + "_cpu_ms"] = cpu[1] * 1000 / double(runs);
    setRatios(state);
}
