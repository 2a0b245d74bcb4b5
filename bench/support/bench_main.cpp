// The shared main of the benchmarks: a core application (event loop, standard paths) in a
// fixed time zone, then Google Benchmark.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <ctime>

int main(int argc, char **argv)
{
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
