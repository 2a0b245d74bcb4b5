#include "base/startup/startup_probe.h"

#include "app_run.h"
#include "bill_fixture.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

// The start-up of the application itself: the built program started offscreen with the start-up
// probe (StartupProbe), which prints the time from the process's start to the home's first frame
// and the peak resident memory until then, and quits. Two data folders: an empty start (no
// settings, no database: signed out) and one whose database is a copy of the 1,000,000-bill
// fixture with the fixture's user signed in. Counters: both cases' first frame (ms, as the
// program measured it, from the kernel's record of its start; and the wall time seen from here,
// start to line), peak memory (MB) and the ratio fixture / empty. Goals: the fixture's first
// frame within 1.2x the empty one's; peak memory under 200 MB.
//
// The fixture's ten years end with the current year, so the home's current month holds bills as
// it would for a user who books every day. Nothing reaches beyond 127.0.0.1: every HTTP client of
// the program goes through a proxy on a closed loopback port. The program is the `nelvox` of the
// same build folder (NELVOX_APP_BINARY names another).

namespace {

using DataFolder = AppDataFolder;

const BillFixture &fixture()
{
    static const BillFixture f = [] {
        BillFixtureOptions options;
        options.firstYear = QDate::currentDate().year() - options.years + 1;
        return buildBillFixture(options);
    }();
    return f;
}

// Prepared once each, the empty one first (it leaves no one signed in).
DataFolder &folder(bool withFixture)
{
    static DataFolder empty(nullptr);
    if (!withFixture)
        return empty;
    static DataFolder full(&fixture());
    return full;
}

struct Start
{
    StartupProbe::Reading reading;
    double wallMs = 0; // from here: the program started until its line arrived
};

std::optional<Start> startOnce(const DataFolder &data, QString *error)
{
    const AppRun run
        = runApp(data, QString::fromLatin1(StartupProbe::kEnvironmentVariable), QStringLiteral("1"),
            90'000, [](const QByteArray &out) { return StartupProbe::parseLine(out).has_value(); });
    const std::optional<StartupProbe::Reading> reading = StartupProbe::parseLine(run.output);
    if (!reading) {
        *error = QStringLiteral("no start-up line: ") + run.error;
        return std::nullopt;
    }
    return Start { *reading, run.wallMs };
}

struct Totals
{
    double frameMs = 0;
    double wallMs = 0;
    double peakMb = 0; // the largest of the runs
    int runs = 0;

    void add(const Start &s)
    {
        frameMs += s.reading.firstFrameMs;
        wallMs += s.wallMs;
        peakMb = std::max(peakMb, double(s.reading.peakRssKb) / 1024.0);
        ++runs;
    }
    double meanFrame() const { return runs ? frameMs / runs : 0; }
    double meanWall() const { return runs ? wallMs / runs : 0; }
};

bool runInto(benchmark::State &state, bool withFixture, Totals &totals)
{
    QString error;
    const std::optional<Start> s = startOnce(folder(withFixture), &error);
    if (!s) {
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    totals.add(*s);
    return true;
}

// Both cases in turn within every iteration, so that both see the same load of a shared machine.
// One start of each is made first and not counted: the first start on a folder does one-time
// work (an empty folder's database and settings are created) and reads cold files.
void BM_StartupFixtureBesideEmpty(benchmark::State &state)
{
    Totals empty;
    Totals full;
    {
        Totals warm;
        if (!runInto(state, false, warm) || !runInto(state, true, warm))
            return;
    }
    for (auto _ : state) {
        if (!runInto(state, false, empty) || !runInto(state, true, full))
            return;
    }
    state.counters["empty_frame_ms"] = empty.meanFrame();
    state.counters["fixture_frame_ms"] = full.meanFrame();
    state.counters["ratio_frame"]
        = empty.meanFrame() > 0 ? full.meanFrame() / empty.meanFrame() : 0;
    state.counters["empty_wall_ms"] = empty.meanWall();
    state.counters["fixture_wall_ms"] = full.meanWall();
    state.counters["ratio_wall"] = empty.meanWall() > 0 ? full.meanWall() / empty.meanWall() : 0;
    state.counters["empty_peak_mb"] = empty.peakMb;
    state.counters["fixture_peak_mb"] = full.peakMb;
}
BENCHMARK(BM_StartupFixtureBesideEmpty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// One case on its own: 0 the empty start, 1 the fixture signed in.
void BM_Startup(benchmark::State &state)
{
    const bool withFixture = state.range(0) == 1;
    Totals totals;
    {
        Totals warm;
        if (!runInto(state, withFixture, warm))
            return;
    }
    for (auto _ : state) {
        if (!runInto(state, withFixture, totals))
            return;
    }
    state.counters["frame_ms"] = totals.meanFrame();
    state.counters["wall_ms"] = totals.meanWall();
    state.counters["peak_mb"] = totals.peakMb;
}
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
