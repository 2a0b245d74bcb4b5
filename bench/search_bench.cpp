#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/bill_search_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/search/bill_page_reader.h"
#include "base/search/search_presenter.h"
#include "base/utils/money/money_settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

// The search page's search over 1,000,000 bills (10 years, 3 books): the data-access search of
// all time in the shared book (about 333,000 bills) followed by the month grouping with its
// totals (what SearchPresenter does before the page shows the list), beside the bare SQLite
// query that gives the same rows with every column read. Both run in turn in every iteration
// (which goes first alternates); the counters give the CPU milliseconds of each and their
// ratios. Goal: the page's search within 3x of the bare query.

namespace {

// Case 0: the empty keyword (every bill of the book, as the page opens); 1 and 2: remark words
// in about 5% and 0.4% of the bills, found through the remark index.
const char *const kPageSearchWords[] = { "", "taxi", "dentist" };

qint64 bareSearchRows(Database &db, const char *word)
{
    const QString text = QString::fromUtf8(word);
    const qint64 book = defaultBillFixture().bookIds[1];
    if (text.isEmpty()) {
        Statement st = db.prepare("SELECT * FROM user_bill WHERE bookid=? AND status!=0 "
                                  "ORDER BY time DESC, packid DESC, id DESC");
        st.bindAll({ book });
        return readAllColumns(st);
    }
    Statement st = db.prepare(
        "SELECT * FROM user_bill WHERE id IN (SELECT rowid FROM bill_remark_fts WHERE "
        "bill_remark_fts MATCH ?) AND +bookid=? AND status!=0 ORDER BY time DESC, packid DESC, "
        "id DESC");
    st.bindAll({ QLatin1Char('"') + text + QLatin1Char('"'), book });
    return readAllColumns(st);
}

// What the page's search does: the search, then the bills grouped by month.
qint64 pageSearchRows(BillSearchDao &dao, const char *word)
{
    BookFilter books;
    books.addBook(Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    RangeBillListMonth list;
    list.refresh(dao.search(defaultBillFixture().userId, books, query), true);
    benchmark::DoNotOptimize(list.rowCount());
    return list.bills().size();
}

void BM_SearchPageBesideBare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    BillSearchDao dao(&db);
    const char *word = kPageSearchWords[state.range(0)];
    BesideTimes times;
    qint64 found[2] = { 0, 0 };
    for (auto _ : state) {
        times.runBoth([&](int side) {
            found[side] = side == 0 ? bareSearchRows(db, word) : pageSearchRows(dao, word);
        });
    }
    state.counters["bills"] = static_cast<double>(found[1]);
    state.counters["bare_bills"] = static_cast<double>(found[0]);
    times.setCounters(state, "page");
}
BENCHMARK(BM_SearchPageBesideBare)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The two steps of the page's search on their own: the data-access search, then the grouping of
// what it found (CPU milliseconds of each).
void BM_SearchPageSteps(benchmark::State &state)
{
    BillSearchDao dao(&defaultBillDatabase());
    const char *word = kPageSearchWords[state.range(0)];
    BookFilter books;
    books.addBook(Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId));
    BillSearch query;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    double cpu[2] = { 0, 0 };
    qint64 runs = 0;
    for (auto _ : state) {
        double start = processCpuSeconds();
        QList<Bill> bills = dao.search(defaultBillFixture().userId, books, query);
        cpu[0] += processCpuSeconds() - start;
        start = processCpuSeconds();
        RangeBillListMonth list;
        list.refresh(std::move(bills), true);
        benchmark::DoNotOptimize(list.rowCount());
        cpu[1] += processCpuSeconds() - start;
        ++runs;
    }
    state.counters["search_cpu_ms"] = cpu[0] * 1000 / double(runs);
    state.counters["group_cpu_ms"] = cpu[1] * 1000 / double(runs);
}
BENCHMARK(BM_SearchPageSteps)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The search page opened page by page (BillPageReader: its own read-only connection on a thread
// of its own) beside today's whole read and grouping (side 0 here: what the page replaces).
// Case 0 waits for the first page only (what the list shows first, with its month headers'
// figures); case 1 also for the figures of the whole list (the summary card), read in steps of
// 2,000 bills. The process's CPU counts both threads. "held_bills" counts the bills each side
// holds once it is done: the whole list, or the page.
void BM_SearchPagedBesideWhole(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    BillSearchDao dao(&db);
    const bool withFigures = state.range(0) == 1;
    BillPageReader reader(db);
    BillPageQuery query;
    query.userId = defaultBillFixture().userId;
    query.books = { Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId) };
    query.filters.books = query.books;
    query.tagEnabled = true;
    query.baseCurrency = MoneySettings::current().getBaseCurrency();
    qint64 held[2] = { 0, 0 };
    double firstPageWallMs = 0;
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                held[0] = pageSearchRows(dao, "");
                return;
            }
            bool page = false;
            bool figures = false;
            reader.onPage = [&](BillPage answer) {
                held[1] = answer.bills.size();
                page = true;
            };
            reader.onFigures = [&](quint64, BillPageFigures) { figures = true; };
            const auto start = std::chrono::steady_clock::now();
            reader.start(query);
            while (!page)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            firstPageWallMs += std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - start)
                                   .count();
            while (withFigures && !figures)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            reader.stop();
        });
    }
    state.counters["held_bills"] = static_cast<double>(held[1]);
    state.counters["whole_held_bills"] = static_cast<double>(held[0]);
    state.counters["first_page_wall_ms"] = firstPageWallMs / double(times.runs);
    times.setCounters(state, "paged", "whole");
}
BENCHMARK(BM_SearchPagedBesideWhole)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The heap in use now (glibc's count of the bytes handed out), in bytes.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The search page as it opens (case 0 the empty keyword: every bill of the shared book; case 1
// "taxi" typed, 4.8% of them) through its presenter: the search started, its first page taken (what
// the list shows first) and the figures of every match taken (the summary card), beside today's
// whole read of the page (the search and the month grouping), both in turn in every iteration. The
// process's CPU counts the reader's thread. `first_page_wall_ms` and `figures_wall_ms`: wall time
// from the start of the search to its first page and to its figures. `held_mb` and `whole_held_mb`:
// the heap each side holds at its end (the presenter with its page, figures, reader and its
// connection; the whole list), beside what it held before.
void BM_SearchOpenBesideWhole(benchmark::State &state)
{
    // The presenter reads the user's settings (its search options): a store of their own.
    QTemporaryDir settings;
    KV::openAt(settings.path());
    Database &db = defaultBillDatabase();
    BillSearchDao dao(&db);
    const Book book(defaultBillFixture().bookIds[1], defaultBillFixture().userId);
    const QString word = state.range(0) == 0 ? QString() : QStringLiteral("taxi");
    double held[2] = { 0, 0 };
    qint64 bills[2] = { 0, 0 };
    double firstPageMs = 0;
    double figuresMs = 0;
    BesideTimes times;
    bool failed = false;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            const double before = heapBytes();
            if (side == 0) {
                BookFilter books;
                books.addBook(book);
                BillSearch query;
                query.keyword = word;
                query.tagEnabled = true;
                RangeBillListMonth list;
                list.refresh(dao.search(defaultBillFixture().userId, books, query), true);
                benchmark::DoNotOptimize(list.rowCount());
                held[0] += heapBytes() - before;
                bills[0] = list.bills().size();
                return;
            }
            // A new presenter, as a new page has: its reader opens its own connection.
            SearchPresenter presenter(
                &db, [word] { return word; }, book, nullptr,
                [] { return defaultBillFixture().userId; });
            const int answers = presenter.answersTaken();
            const auto start = std::chrono::steady_clock::now();
            const auto sinceStart = [&start] {
                return std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - start)
                    .count();
            };
            presenter.load();
            // A failed load answers nothing: the run ends with an error instead of waiting.
            const auto waitFor = [&sinceStart](const auto &done) {
                while (!done() && sinceStart() < 120'000)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                return done();
            };
            if (!waitFor([&] { return presenter.answersTaken() != answers; })) {
                failed = true;
                return;
            }
            firstPageMs += sinceStart();
            if (!waitFor([&] { return bool(presenter.results.get()->figures); })) {
                failed = true;
                return;
            }
            figuresMs += sinceStart();
            held[1] += heapBytes() - before;
            bills[1] = presenter.results.get()->figures->count;
        });
        if (failed) {
            KV::close();
            state.SkipWithError("the search page's presenter answered nothing in two minutes");
            return;
        }
    }
    const double runs = double(times.runs);
    state.counters["bills"] = static_cast<double>(bills[1]);
    state.counters["whole_bills"] = static_cast<double>(bills[0]);
    state.counters["first_page_wall_ms"] = firstPageMs / runs;
    state.counters["figures_wall_ms"] = figuresMs / runs;
    state.counters["held_mb"] = held[1] / runs / 1e6;
    state.counters["whole_held_mb"] = held[0] / runs / 1e6;
    times.setCounters(state, "open", "whole");
    KV::close();
}
BENCHMARK(BM_SearchOpenBesideWhole)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The 10,000-bill fixture of the same generator (10 years, 3 books), opened once as the
// application opens it.
Database &smallBillDatabase(const BillFixture **fixture)
{
    static const BillFixture small = [] {
        BillFixtureOptions options;
        options.bills = 10'000;
        return buildBillFixture(options);
    }();
    static const std::unique_ptr<Database> db = DBProvider::openDatabase(small.path, small.userId);
    *fixture = &small;
    return *db;
}

// One opening of the search page's presenter (a new one, as a new page has) on the shared book of
// `fixture`: the wall milliseconds from the start of its search to its first page and to its
// figures (the summary card), or none when it answered nothing in two minutes.
std::optional<std::pair<double, double>> openSearchOnce(
    Database &db, const BillFixture &fixture, const QString &word)
{
    const Book book(fixture.bookIds[1], fixture.userId);
    const QString user = fixture.userId;
    SearchPresenter presenter(
        &db, [word] { return word; }, book, nullptr, [user] { return user; });
    const int answers = presenter.answersTaken();
    const auto start = std::chrono::steady_clock::now();
    const auto sinceStart = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    presenter.load();
    const auto waitFor = [&sinceStart](const auto &done) {
        while (!done() && sinceStart() < 120'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return done();
    };
    if (!waitFor([&] { return presenter.answersTaken() != answers; }))
        return std::nullopt;
    const double firstPage = sinceStart();
    if (!waitFor([&] { return bool(presenter.results.get()->figures); }))
        return std::nullopt;
    return std::pair(firstPage, sinceStart());
}

// The search page's opening (case 0 no word: every bill of the shared book, the summary card
// from the figures of all of them; case 1 "taxi") on the 1,000,000-bill book beside the same on
// the 10,000-bill book, in turn in every iteration. Counters: each book's wall milliseconds from
// the search's start to its first page (`<book>_first_page_wall_ms`) and to its figures
// (`<book>_figures_wall_ms`), and `ratio_figures_wall`, large over small.
void BM_SearchOpenLargeBesideSmall(benchmark::State &state)
{
    QTemporaryDir settings;
    KV::openAt(settings.path());
    const BillFixture *small = nullptr;
    Database &smallDb = smallBillDatabase(&small);
    Database &largeDb = defaultBillDatabase();
    const QString word = state.range(0) == 0 ? QString() : QStringLiteral("taxi");
    double firstPage[2] = { 0, 0 };
    double figures[2] = { 0, 0 };
    BesideTimes times;
    bool failed = false;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            const std::optional<std::pair<double, double>> took = side == 0
                ? openSearchOnce(smallDb, *small, word)
                : openSearchOnce(largeDb, defaultBillFixture(), word);
            if (!took) {
                failed = true;
                return;
            }
            firstPage[side] += took->first;
            figures[side] += took->second;
        });
        if (failed) {
            KV::close();
            state.SkipWithError("the search page's presenter answered nothing in two minutes");
            return;
        }
    }
    const double runs = double(times.runs);
    state.counters["small_first_page_wall_ms"] = firstPage[0] / runs;
    state.counters["large_first_page_wall_ms"] = firstPage[1] / runs;
    state.counters["small_figures_wall_ms"] = figures[0] / runs;
    state.counters["large_figures_wall_ms"] = figures[1] / runs;
    state.counters["ratio_figures_wall"] = figures[0] > 0 ? figures[1] / figures[0] : 0;
    times.setCounters(state, "large", "small");
    KV::close();
}
BENCHMARK(BM_SearchOpenLargeBesideSmall)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The figures of a search as the figure step walked them before: every match read as a bill in
// keyset steps of 2,000 and added one by one.
BillPageFigures walkedFigures(Database &db, const BillPageQuery &query)
{
    BookFilter books;
    books.addAll(query.books);
    BillSearch search = query.filters.query(query.keyword);
    search.tagEnabled = query.tagEnabled;
    BillSearchDao dao(&db);
    BillPageFigures figures;
    std::optional<BillOrderKey> after;
    for (;;) {
        const BillSearchPage step = dao.searchPage(query.userId, books, search, after, 2000);
        for (const Bill &bill : step.bills) {
            AbsRangeBillList::addBillFigures(
                figures.total, bill, -1, query.baseCurrency, query.baseCurrency);
            ++figures.typeCounts[bill.type];
            ++figures.count;
        }
        if (!step.next || step.bills.isEmpty())
            return figures;
        after = BillOrderKey::of(step.bills.last());
    }
}

// The bare floor of the figures: the matches' number and amounts summed by SQLite alone.
qint64 bareFigures(Database &db, const char *word)
{
    const QString text = QString::fromUtf8(word);
    const qint64 book = defaultBillFixture().bookIds[1];
    Statement st = text.isEmpty()
        ? db.prepare("SELECT count(*), sum(money) FROM user_bill WHERE bookid=? AND status!=0")
        : db.prepare("SELECT count(*), sum(money) FROM user_bill WHERE id IN (SELECT rowid FROM "
                     "bill_remark_fts WHERE bill_remark_fts MATCH ?) AND +bookid=? AND "
                     "status!=0");
    if (text.isEmpty())
        st.bindAll({ book });
    else
        st.bindAll({ QLatin1Char('"') + text + QLatin1Char('"'), book });
    st.step();
    benchmark::DoNotOptimize(st.columnDouble(1));
    return st.columnInt64(0);
}

// The search figures of the shared book (the summary card: totals, counts by type, number)
// summed by SQL with the few bills SQL cannot sum added one by one (BillPageReader::figuresOf),
// beside a floor. Case (word, 0): beside the bare `count(*), sum(money)` of the same matches;
// case (word, 1): beside the walk of every match as a bill that it replaces (side 0 the sums,
// side 1 the walk, so "ratio_cpu" is how many times the walk costs). Words: 0 none (every bill
// of the book), 1 "taxi" (about 5% of the bills).
void BM_SearchFiguresBesideFloor(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const char *word = kPageSearchWords[state.range(0)];
    const bool besideWalk = state.range(1) == 1;
    BillPageQuery query;
    query.userId = defaultBillFixture().userId;
    query.books = { Book(defaultBillFixture().bookIds[1], defaultBillFixture().userId) };
    query.filters.books = query.books;
    query.keyword = QString::fromUtf8(word);
    query.tagEnabled = true;
    query.baseCurrency = MoneySettings::current().getBaseCurrency();
    qint64 counted[2] = { 0, 0 };
    double spend[2] = { 0, 0 };
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0 && !besideWalk) {
                counted[0] = bareFigures(db, word);
                return;
            }
            const bool sums = side == (besideWalk ? 0 : 1);
            const BillPageFigures f
                = sums ? BillPageReader::figuresOf(db, query) : walkedFigures(db, query);
            counted[side] = f.count;
            spend[side] = f.total.totalSpend();
        });
    }
    // How many matches SQL summed and how many were read as bills.
    BookFilter books;
    books.addAll(query.books);
    BillSearch search = query.filters.query(query.keyword);
    search.tagEnabled = query.tagEnabled;
    const BillSearchFigureRows rows
        = BillSearchDao(&db).searchFigureRows(query.userId, books, search);
    qint64 summed = 0;
    for (const BillSearchSums &sums : rows.sums)
        summed += sums.count;
    state.counters["summed_bills"] = static_cast<double>(summed);
    state.counters["read_bills"] = static_cast<double>(rows.rest.size());
    state.counters["bills"] = static_cast<double>(counted[besideWalk ? 0 : 1]);
    state.counters["floor_bills"] = static_cast<double>(counted[besideWalk ? 1 : 0]);
    if (besideWalk)
        state.counters["spend_diff"] = spend[1] - spend[0];
    times.setCounters(state, besideWalk ? "walk" : "sums", besideWalk ? "sums" : "bare");
}
BENCHMARK(BM_SearchFiguresBesideFloor)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

} // namespace
