#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/import_pack/import_pack_bills_presenter.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// The lists of an import pack's page and of the calendar's focused day at 1,000,000 bills.
//
// BM_ImportPackFirstPageBesideWholeRead: a pack of 20,000 of the user's bills spread over the
// fixture's ten years (evenly chosen among them and tagged in a copy of the fixture made once per
// run). Side 0 is the whole read the page made before it read pages (every bill of the pack read,
// filled and grouped by day: `ImportPackBillsPresenter::load`); side 1 what the paged page
// reads before it shows: its first page (200 bills and the rest of the last day) grouped, and
// with arg 0 the figures of the whole pack too (its summary card and title, read on the same
// reader thread). Both run in turn in every iteration, so the ratio holds on a shared machine.
// Counters: `whole_cpu_ms` / `paged_cpu_ms` and the ratio, `bills` the pack's size.
//
// BM_CalendarBusiestDayBesideBare: the calendar's list of the focused day on the busiest day of
// the fixture's busiest book (`BillDao::listByDay`, the read of the calendar page), beside the
// bare query of that day's rows. Counters `day_cpu_ms`, `bare_cpu_ms`, `bills`.

namespace {

constexpr qint64 kPackId = 777001;
constexpr qint64 kPackBills = 20000;

Database &packDatabase()
{
    static const std::unique_ptr<Database> db = [] {
        std::unique_ptr<Database> copy = openDefaultBillFixtureCopy(QStringLiteral("-pack"));
        const BillFixture &f = defaultBillFixture();
        Statement count
            = copy->prepare("SELECT count(*) FROM user_bill WHERE userid=? AND status!=0");
        count.bindAll({ f.userId });
        const qint64 every
            = count.step() ? std::max<qint64>(1, count.columnInt64(0) / kPackBills) : 1;
        copy->execute("UPDATE user_bill SET packid=? WHERE id IN (SELECT id FROM (SELECT id,"
                      " row_number() OVER (ORDER BY id) AS n FROM user_bill"
                      " WHERE userid=? AND status!=0) WHERE n % ? = 0 LIMIT ?)",
            { kPackId, f.userId, every, kPackBills });
        return copy;
    }();
    return *db;
}

void BM_ImportPackFirstPageBesideWholeRead(benchmark::State &state)
{
    const bool withFigures = state.range(0) == 0;
    Database &db = packDatabase();
    const QString user = defaultBillFixture().userId;
    ImportPackBillsPresenter presenter(kPackId, &db, [user] { return user; });
    const auto page = presenter.pageReader();
    const auto figures = presenter.figuresReader();

    BesideTimes times;
    qint64 bills = 0;
    qint64 firstPage = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                presenter.load();
                bills = presenter.list.get()->bills().size();
                benchmark::DoNotOptimize(presenter.list.get().get());
                presenter.list.set(nullptr);
            } else {
                const BillListPage first = page(db, std::nullopt, 200);
                RangeBillListDay grouped(true);
                grouped.refresh(first.bills, true);
                firstPage = first.bills.size();
                if (withFigures) {
                    const ImportPackFigures all = figures(db);
                    benchmark::DoNotOptimize(all.count);
                }
                benchmark::DoNotOptimize(grouped.rowCount());
            }
        });
    }
    times.setCounters(state, "paged", "whole");
    state.counters["bills"] = double(bills);
    state.counters["first_page"] = double(firstPage);
}
BENCHMARK(BM_ImportPackFirstPageBesideWholeRead)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_CalendarBusiestDayBesideBare(benchmark::State &state)
{
    const BillFixture &f = defaultBillFixture();
    Database &db = defaultBillDatabase();
    // The busiest local day of any book.
    Statement busiest = db.prepare(
        "SELECT bookid, date(time, 'unixepoch', 'localtime') AS d, min(time), count(*) AS n"
        " FROM user_bill WHERE status!=0 GROUP BY bookid, d ORDER BY n DESC LIMIT 1");
    if (!busiest.step()) {
        state.SkipWithError("no bills");
        return;
    }
    const qint64 bookId = busiest.columnInt64(0);
    const qint64 dayTime = busiest.columnInt64(2);
    DateFilter day;
    day.setSingleDayFilter(dayTime);
    BookFilter books;
    books.addBook(Book(bookId, f.userId));
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(day, nullptr);

    BesideTimes times;
    qint64 bills = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                Statement st = db.prepare(kMonthOfBookSql);
                st.bindAll({ bookId, start, end, 0 });
                benchmark::DoNotOptimize(readAllColumns(st));
            } else {
                bills = BillDao(&db).listByDay(f.userId, day, books).size();
            }
        });
    }
    times.setCounters(state, "day", "bare");
    state.counters["bills"] = double(bills);
}
BENCHMARK(BM_CalendarBusiestDayBesideBare)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
