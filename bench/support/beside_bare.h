#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// The CPU time of the whole process in seconds.
double processCpuSeconds();

// Two sides of a comparison timed in turn in every iteration of a benchmark, so their ratio holds
// on a shared machine: side 0 the bare work (the floor), side 1 what is measured beside it. CPU
// and wall seconds of each side are summed over the runs.
struct BesideTimes
{
    double cpu[2] = { 0, 0 };
    double wall[2] = { 0, 0 };
    // The runs finished; during a run, the number of the run (so `runs % 2` alternates).
    qint64 runs = 0;
    // The side that goes first in the first run and every other one after it.
    int leadingSide = 0;

    // One run: `side(0)` and `side(1)`, each timed, the first of them alternating from run to
    // run.
    template<typename Side> void runBoth(Side &&side)
    {
        const int first = runs % 2 == 0 ? leadingSide : 1 - leadingSide;
        timed(first, side);
        timed(1 - first, side);
        ++runs;
    }

    // The counters "ratio_cpu" and "ratio_wall" (measured over bare).
    void setRatios(benchmark::State &state) const;
    // The ratios, and the CPU milliseconds of a run of each side: `bare` + "_cpu_ms" and
    // `measured` + "_cpu_ms".
    void setCounters(benchmark::State &state, const std::string &measured,
        const std::string &bare = "bare") const;

private:
    template<typename Side> void timed(int which, Side &side)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        side(which);
        cpu[which] += processCpuSeconds() - cpuStart;
        wall[which]
            += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
};
