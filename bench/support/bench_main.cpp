// The shared main of the benchmarks: a core application (event loop, standard paths), then
// Google Benchmark. The process keeps the machine's time zone, as the application does (no `TZ`
// set: local-time conversions then cost what they cost the application); the generated
// fixtures fix their own zone.
#include "base/book/user_session.h"
#include "base/startup/app_startup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The run-wide synchroniser and home banner work for the application's session.
    AppStartup::installSession(UserSession::app());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
