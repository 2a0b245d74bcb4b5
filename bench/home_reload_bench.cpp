#include "beside_bare.h"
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

#include <memory>

// One reload of the desktop home over 1,000,000 bills (10 years, 3 books): the home-data
// loader's read and grouping (HomePageDataLoader::loadData), the category pie's statistics of
// the loaded bills (LocalStatHelper::processStat, in memory) and the bar chart's model, beside
// the main bill list's load of the same period (loadHomePageData), both in turn within every
// iteration so that both see the same load of a shared machine. Cases: 0 a month, 1 a year of
// the shared book. Counters: the CPU time of each side per run and their ratio (goal: 1.5).

namespace {

HomeLoadContext reloadContext()
{
    return { defaultBillFixture().userId,
        Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId) };
}

DateFilter periodOf(int which, int index)
{
    const BillFixture &f = defaultBillFixture();
    if (which == 0) {
        const int m = index % (f.years * 12);
        return DateFilter::create(f.firstYear + m / 12, m % 12 + 1);
    }
    return DateFilter::newYearFilter(f.firstYear + index % f.years);
}

void BM_DesktopReloadBesideMainList(benchmark::State &state)
{
    const int which = int(state.range(0));
    defaultBillDatabase();
    const HomeLoadContext context = reloadContext();
    HomePageDataLoader loader(&defaultBillDatabase(), [context] { return context; });
    LocalStatHelper engine(&defaultBillDatabase(),
        { defaultBillFixture().userId, QStringLiteral("Me"), QStringLiteral("CNY") });
    const BookFilter books(context.book);
    // Side 0 the main list, side 1 the desktop home, which goes first in the first run.
    BesideTimes times;
    times.leadingSide = 1;
    qint64 bills = 0;
    for (auto _ : state) {
        const DateFilter period = periodOf(which, int(times.runs));
        times.runBoth([&](int side) {
            if (side == 0) {
                const HomePageDataList list
                    = loadHomePageData(&defaultBillDatabase(), context, period);
                benchmark::DoNotOptimize(list.totalSpend());
                return;
            }
            QCoro::waitFor(loader.loadData(period));
            const HomePageDataList &data = loader.data.get();
            TimeRangeStatistics pie
                = engine.processStat(data.dateFilter, books, nullptr, data.rangeList()->bills());
            pie.prepare();
            const auto chart = dashboard::buildDashboardChart(data, nullptr);
            bills = data.rangeList()->bills().size();
            benchmark::DoNotOptimize(pie.getTotalSpend());
            benchmark::DoNotOptimize(chart.has_value());
        });
    }
    state.counters["bills"] = double(bills);
    times.setCounters(state, "desktop", "main");
}
BENCHMARK(BM_DesktopReloadBesideMainList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
