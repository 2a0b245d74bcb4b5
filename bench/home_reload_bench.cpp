#include "bill_fixture.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/home/dashboard_rules.h"
#include "base/home/home_page_data_loader.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/local_stat_helper.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

// One reload of the desktop home over 1,000,000 bills (10 years, 3 books): the home-data
// loader's read and grouping (HomePageDataLoader::loadData), the category pie's statistics of
// the loaded bills (LocalStatHelper::processStat, in memory) and the bar chart's model, beside
// the main bill list's load of the same period (loadHomePageData), both in turn within every
// iteration so that both see the same load of a shared machine. Cases: 0 a month, 1 a year of
// the shared book. Counters: the CPU time of each side per run and their ratio (goal: 1.5).

namespace {

const BillFixture &fixture()
{
    static const BillFixture f = buildBillFixture();
    return f;
}

Database &database()
{
    static std::unique_ptr<Database> db = DBProvider::openDatabase(fixture().path, fixture().userId);
    return *db;
}

HomeLoadContext homeContext()
{
    return { fixture().userId, Book(fixture().bookIds[1], fixture().userId) };
}

DateFilter periodOf(int which, int index)
{
    const BillFixture &f = fixture();
    if (which == 0) {
        const int m = index % (f.years * 12);
        return DateFilter::create(f.firstYear + m / 12, m % 12 + 1);
    }
    return DateFilter::newYearFilter(f.firstYear + index % f.years);
}

struct Spent
{
    double wall = 0;
    double cpu = 0;
};

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

template<typename F> void measure(Spent &spent, F &&f)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    f();
    spent.cpu += processCpuSeconds() - cpu;
    spent.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
}

void BM_DesktopReloadBesideMainList(benchmark::State &state)
{
    const int which = int(state.range(0));
    database();
    const HomeLoadContext context = homeContext();
    HomePageDataLoader loader(&database(), [context] { return context; });
    LocalStatHelper engine(&database(), { fixture().userId, QStringLiteral("Me"), QStringLiteral("CNY") });
    const BookFilter books(context.book);
    Spent desktop;
    Spent mainList;
    qint64 runs = 0;
    qint64 bills = 0;
    for (auto _ : state) {
        const DateFilter period = periodOf(which, int(runs));
        const auto runDesktop = [&] {
            QCoro::waitFor(loader.loadData(period));
            const HomePageDataList &data = loader.data.get();
            TimeRangeStatistics pie
                = engine.processStat(data.dateFilter, books, nullptr, data.rangeList()->bills());
            pie.prepare();
            const auto chart = dashboard::buildDashboardChart(data, nullptr);
            bills = data.rangeList()->bills().size();
            benchmark::DoNotOptimize(pie.getTotalSpend());
            benchmark::DoNotOptimize(chart.has_value());
        };
        const auto runMain = [&] {
            const HomePageDataList list = loadHomePageData(&database(), context, period);
            benchmark::DoNotOptimize(list.totalSpend());
        };
        if (runs++ % 2 == 0) {
            measure(desktop, runDesktop);
            measure(mainList, runMain);
        } else {
            measure(mainList, runMain);
            measure(desktop, runDesktop);
        }
    }
    state.counters["bills"] = double(bills);
    state.counters["desktop_cpu_ms"] = desktop.cpu * 1000 / double(runs);
    state.counters["main_cpu_ms"] = mainList.cpu * 1000 / double(runs);
    state.counters["ratio_cpu"] = desktop.cpu / mainList.cpu;
    state.counters["ratio_wall"] = desktop.wall / mainList.wall;
}
BENCHMARK(BM_DesktopReloadBesideMainList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
