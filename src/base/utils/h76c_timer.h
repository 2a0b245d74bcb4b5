/*
 * Measures the scope it lives in: construction notes the thread's CPU time and starts the wall
 * clock, destruction prints both spans in milliseconds when H76C_SPANS is set.
 */
#pragma once
// H76C temporary timing (thread CPU and wall)
#include <QElapsedTimer>
#include <cstdio>
#include <time.h>
struct H76cTimer {
    const char *what; QElapsedTimer t; double cpu0;
    static double cpuMs() { timespec ts; clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts); return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6; }
    explicit H76cTimer(const char *w) : what(w), cpu0(cpuMs()) { t.start(); }
    ~H76cTimer() { if (qEnvironmentVariableIsSet("H76C_SPANS")) fprintf(stderr, "TIME %s wall=%.1f cpu=%.1f\n", what, t.nsecsElapsed() / 1e6, cpuMs() - cpu0); }
};
