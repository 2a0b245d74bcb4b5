#include "bill_fixture.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/statement.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/check_month.h"
#include "base/home/home_page_data_loader.h"
#include "base/home/main_bill_list_state.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/sync/data_syncer_v2.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <optional>

// The main bill list's load over 1,000,000 bills (10 years, 3 books): the bills of one book for a
// month, a year and all time read by BillDao::listByTime and grouped by HomePageDataList, each
// beside the bare SQLite query of the same rows (same conditions and order, every column read);
// and the single-bill patches of a loaded year list beside that year's reload.

namespace {

// The shared book: every member's bills.
HomeLoadContext homeContext()
{
    return { defaultBillFixture().userId,
        Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId) };
}

// The periods of the fixture in turn, so each run reads another month or year.
DateFilter nextMonth(int &index)
{
    const BillFixture &f = defaultBillFixture();
    const int m = index++ % (f.years * 12);
    return DateFilter::create(f.firstYear + m / 12, m % 12 + 1);
}
DateFilter nextYear(int &index)
{
    return DateFilter::newYearFilter(
        defaultBillFixture().firstYear + index++ % defaultBillFixture().years);
}

qint64 bareRows(const DateFilter &period)
{
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(period, nullptr);
    Statement st
        = defaultBillDatabase().prepare("SELECT * FROM user_bill WHERE bookid=? AND time>=? AND "
                                        "time<=? AND status!=? ORDER BY time DESC, packid DESC, "
                                        "id DESC");
    st.bindAll({ defaultBillFixture().bookIds[1], start, end, 0 });
    return readAllColumns(st);
}

template<typename Next> void runBare(benchmark::State &state, Next next)
{
    defaultBillDatabase(); // the fixture is built or opened outside the timing
    int index = 0;
    qint64 rows = 0;
    for (auto _ : state)
        rows += bareRows(next(index));
    state.counters["bills"] = double(rows) / double(state.iterations());
}

template<typename Next> void runLoad(benchmark::State &state, Next next)
{
    defaultBillDatabase();
    int index = 0;
    qint64 rows = 0;
    const HomeLoadContext context = homeContext();
    for (auto _ : state) {
        const HomePageDataList list
            = loadHomePageData(&defaultBillDatabase(), context, next(index));
        rows += list.rangeList()->bills().size();
        benchmark::DoNotOptimize(list.totalSpend());
    }
    state.counters["bills"] = double(rows) / double(state.iterations());
}

void BM_HomeMonth_Bare(benchmark::State &state)
{
    runBare(state, nextMonth);
}
BENCHMARK(BM_HomeMonth_Bare)->Unit(benchmark::kMillisecond);

void BM_HomeMonth_Load(benchmark::State &state)
{
    runLoad(state, nextMonth);
}
BENCHMARK(BM_HomeMonth_Load)->Unit(benchmark::kMillisecond);

void BM_HomeYear_Bare(benchmark::State &state)
{
    runBare(state, nextYear);
}
BENCHMARK(BM_HomeYear_Bare)->Unit(benchmark::kMillisecond);

void BM_HomeYear_Load(benchmark::State &state)
{
    runLoad(state, nextYear);
}
BENCHMARK(BM_HomeYear_Load)->Unit(benchmark::kMillisecond);

// The year's read alone (BillDao::listByTime), to tell the read from the grouping.
void BM_HomeYear_ListByTimeOnly(benchmark::State &state)
{
    defaultBillDatabase();
    BillDao dao(&defaultBillDatabase());
    const BookFilter books(homeContext().book);
    int index = 0;
    qint64 rows = 0;
    for (auto _ : state)
        rows += dao.listByTime(defaultBillFixture().userId, books, nextYear(index), nullptr).size();
    state.counters["bills"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_HomeYear_ListByTimeOnly)->Unit(benchmark::kMillisecond);

void BM_HomeAllTime_Bare(benchmark::State &state)
{
    runBare(state, [](int &) { return DateFilter(); });
}
BENCHMARK(BM_HomeAllTime_Bare)->Unit(benchmark::kMillisecond);

// Also the heap the loaded list keeps per bill (bills, categories, tags, sub-bills, rows,
// groups), measured while the list is held.
void BM_HomeAllTime_Load(benchmark::State &state)
{
    runLoad(state, [](int &) { return DateFilter(); });
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    malloc_trim(0);
    const double before = heap();
    std::optional<HomePageDataList> list
        = loadHomePageData(&defaultBillDatabase(), homeContext(), DateFilter());
    const double after = heap();
    state.counters["bytes/bill"] = (after - before) / double(list->rangeList()->bills().size());
}
BENCHMARK(BM_HomeAllTime_Load)->Unit(benchmark::kMillisecond)->Iterations(3);

// -- Patches of a loaded year list -----------------------------------------------------------

// The main list's state over the shared book's last full year, loaded once; patches go through
// the bus as the editors send them.
struct YearList
{
    DateFilter year = DateFilter::newYearFilter(
        defaultBillFixture().firstYear + defaultBillFixture().years - 1);
    HomeTimeProvider homeTime { [this] { return year; } };
    DataSyncerV2 syncer { UserSession::app(), &defaultBillDatabase() };
    MainBillListState state { homeTime, syncer, &defaultBillDatabase(),
        [] { return homeContext(); } };
    Bill sample;

    YearList()
    {
        state.start();
        QCoro::waitFor(state.refreshData());
        sample = state.monthData.get().rangeList()->bills().at(100);
    }
};

YearList &yearList()
{
    static YearList *const list = new YearList;
    return *list;
}

void send(QLatin1String event, const Bill &bill)
{
    EventBus::eventBus().sendEvent(event, QVariant::fromValue(bill));
}

void BM_HomeYearPatch_Reload(benchmark::State &state)
{
    YearList &list = yearList();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(list.state.refreshData()));
    state.counters["bills"] = double(list.state.monthData.get().rangeList()->bills().size());
}
BENCHMARK(BM_HomeYearPatch_Reload)->Unit(benchmark::kMillisecond);

void BM_HomeYearPatch_Add(benchmark::State &state)
{
    YearList &list = yearList();
    Bill added = list.sample;
    added.id = 9'000'000'000LL;
    for (auto _ : state) {
        send(kEventBillAdd, added);
        state.PauseTiming();
        send(kEventBillDelete, added);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeYearPatch_Add)->Unit(benchmark::kMillisecond);

void BM_HomeYearPatch_Edit(benchmark::State &state)
{
    YearList &list = yearList();
    Bill edited = list.sample;
    const qint64 time = edited.time;
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        edited.time = moved ? time - 86400 * 30 : time; // to another month of the year and back
        send(kEventBillEdit, edited);
    }
}
BENCHMARK(BM_HomeYearPatch_Edit)->Unit(benchmark::kMillisecond);

void BM_HomeYearPatch_Delete(benchmark::State &state)
{
    YearList &list = yearList();
    const Bill deleted = list.sample;
    for (auto _ : state) {
        send(kEventBillDelete, deleted);
        state.PauseTiming();
        send(kEventBillAdd, deleted);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeYearPatch_Delete)->Unit(benchmark::kMillisecond);

} // namespace
