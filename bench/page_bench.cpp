#include "base/database/database.h"
#include "base/startup/page_probe.h"

#include "app_run.h"
#include "bill_fixture.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

// The pages of the application as a user meets them: the built program started offscreen with
// the page probe (PageProbe), signed in on a book of 1,000,000 bills and on a small one of 10,000
// (ten years each, ending with the current year), opens in turn the home, the statistics page
// (month and year), the search page (as it opens, then a common remark word typed), the detail
// of the account with most bills and the single statistics of the largest category. Scrolled
// offscreen: the home's main list (the month's bills, 100 screens) and the search page's list
// (every bill of the book, read page by page, 200 screens); each gives its frame times p50/p99
// (the single statistics list a year by month, a screen or two). For each page the
// program prints the time to its first frame, the time until its data is on screen (its last
// frame before the window fell quiet, the frames of a toast fading over it left out: the runs
// have no server, so the home's first synchronisation fails and its offline notice fades out
// over whichever page is open two seconds later; for the home, its first frame after the home's
// data were published), the longest busy span of the event loop in between, and its resident
// memory.
//
// `BM_PagesLargeBesideSmall`: both books in turn in every iteration; each counter is the median
// over the iterations: `<page>_<book>_first_ms`, `_data_ms`, `_frame_ms`, `_rss_mb`, and for the
// large book `<page>_ratio_data` (large / small). Goals at 1,000,000 bills: every page's first
// frame under 150 ms and its data under 300 ms; no frame over 50 ms while a page opens;
// scrolling p99 under 16 ms; resident memory under 300 MB after every page.
// NELVOX_PAGE_BENCH_SCRIPT replaces the tour by a script of one's own and
// NELVOX_PAGE_BENCH_ITERATIONS sets the number of iterations (see bench/README.md).

namespace {

struct ProbedBook
{
    BillFixture fixture;
    QString script;
};

// The fixture of `bills` bills, and the probe's script for it: the account with most bills and
// the largest category of the current (default) book are looked up in its database.
ProbedBook prepareBook(qint64 bills)
{
    BillFixtureOptions options;
    options.bills = bills;
    options.firstYear = QDate::currentDate().year() - options.years + 1;
    ProbedBook book { buildBillFixture(options), {} };
    Database db(book.fixture.path, Database::OpenMode::ReadOnly);
    const qint64 currentBook = book.fixture.bookIds.front();
    const auto largest = [&db, currentBook](const char *column) {
        Statement st
            = db.prepare(QStringLiteral("SELECT %1, COUNT(*) AS n FROM user_bill WHERE bookid=? "
                                        "AND status!=0 GROUP BY %1 ORDER BY n DESC LIMIT 1")
                             .arg(QLatin1String(column))
                             .toUtf8()
                             .constData());
        st.bindAll({ currentBook });
        if (!st.step())
            throw std::runtime_error("the fixture's book has no bills");
        return st.columnInt64(0);
    };
    const qint64 asset = largest("assetid");
    const qint64 category = largest("cateid");
    const QDate today = QDate::currentDate();
    // A script of one's own (the same steps' syntax) measures a few pages in less time; "{asset}"
    // and "{category}" stand for the account and the category found above.
    const QString own = qEnvironmentVariable("NELVOX_PAGE_BENCH_SCRIPT");
    if (!own.isEmpty()) {
        book.script = QString(own)
                          .replace(QStringLiteral("{asset}"), QString::number(asset))
                          .replace(QStringLiteral("{category}"), QString::number(category));
        return book;
    }
    book.script = QStringList {
        QStringLiteral("scroll home_scroll 100"),
        QStringLiteral("open stat_month BillStatPage {\"year\":%1,\"month\":%2}").arg(today.year()).arg(today.month()),
        QStringLiteral("back"),
        QStringLiteral("open stat_year BillStatPage {\"year\":%1,\"month\":-1}").arg(today.year()),
        QStringLiteral("back"),
        QStringLiteral("open search SearchPage"),
        QStringLiteral("scroll search_scroll 200"),
        QStringLiteral("type search_word taxi"),
        QStringLiteral("back"),
        QStringLiteral("open account AssetDetailPage {\"id\":%1}").arg(asset),
        QStringLiteral("back"),
        QStringLiteral("open category SingleStatPage {\"filterKey\":\"cates\",\"cateId\":%1}").arg(category),
        QStringLiteral("back"),
    }.join(QLatin1Char(';'));
    return book;
}

const ProbedBook &book(bool large)
{
    static const ProbedBook small = prepareBook(10'000);
    if (!large)
        return small;
    static const ProbedBook big = prepareBook(1'000'000);
    return big;
}

// One start on a fresh copy of the book; the readings, or an error.
struct Readings
{
    QList<PageProbe::Timing> pages;
    QList<PageProbe::ScrollTiming> scrolls;
    qint64 peakKb = 0;
};

std::optional<Readings> runOnce(bool large, QString *error)
{
    const ProbedBook &b = book(large);
    const AppDataFolder folder(&b.fixture);
    const AppRun run
        = runApp(folder, QString::fromLatin1(PageProbe::kEnvironmentVariable), b.script,
            10 * 60'000, [](const QByteArray &out) { return out.contains("nelvox-page-end"); });
    if (!run.error.isEmpty() || !PageProbe::endedWell(run.output)) {
        *error = QString::fromUtf8(run.output.right(400)) + run.error;
        return std::nullopt;
    }
    // Every run's lines on the error output, to follow a long run and to read single runs.
    for (const QByteArray &line : run.output.split('\n')) {
        if (line.startsWith(PageProbe::kLinePrefix))
            std::fprintf(stderr, "%s %s\n", large ? "large" : "small", line.constData());
    }
    Readings readings { PageProbe::parseTimings(run.output),
        PageProbe::parseScrollTimings(run.output), 0 };
    const qsizetype at = run.output.indexOf("peak_rss_kb=");
    if (at >= 0)
        readings.peakKb = run.output.mid(at + 12).split('\n').front().toLongLong();
    return readings;
}

double median(QList<double> values)
{
    return PageProbe::quantile(std::move(values), 0.5);
}

// Every figure of every run, by counter name.
using Series = std::map<std::string, QList<double>>;

void collect(const Readings &r, const char *bookName, Series &series)
{
    const auto key = [bookName](const QString &label, const char *what) {
        return label.toStdString() + "_" + bookName + "_" + what;
    };
    for (const PageProbe::Timing &t : r.pages) {
        series[key(t.label, "first_ms")] << t.firstPaintMs;
        series[key(t.label, "data_ms")] << t.dataMs;
        series[key(t.label, "frame_ms")] << t.longestFrameMs;
        series[key(t.label, "rss_mb")] << double(t.rssKb) / 1024.0;
    }
    for (const PageProbe::ScrollTiming &t : r.scrolls) {
        series[key(t.label, "p50_ms")] << t.p50Ms;
        series[key(t.label, "p99_ms")] << t.p99Ms;
        series[key(t.label, "frames")] << double(t.frames);
    }
    series[std::string("peak_") + bookName + "_mb"] << double(r.peakKb) / 1024.0;
}

// Both books in turn within every iteration (so that both see the same load of a shared
// machine), after one uncounted start of each (cold files, first-start work).
void BM_PagesLargeBesideSmall(benchmark::State &state)
{
    QString error;
    if (!runOnce(false, &error) || !runOnce(true, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    Series series;
    for (auto _ : state) {
        for (const bool large : { false, true }) {
            const std::optional<Readings> r = runOnce(large, &error);
            if (!r) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            collect(*r, large ? "large" : "small", series);
        }
    }
    for (const auto &[name, values] : series)
        state.counters[name] = median(values);
    for (const auto &[name, values] : series) {
        const std::string suffix = "_large_data_ms";
        if (name.size() <= suffix.size()
            || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string page = name.substr(0, name.size() - suffix.size());
        const auto small = series.find(page + "_small_data_ms");
        if (small != series.end() && median(small->second) > 0)
            state.counters[page + "_ratio_data"] = median(values) / median(small->second);
    }
}
// 10 iterations, or as many as NELVOX_PAGE_BENCH_ITERATIONS gives.
int pageBenchIterations()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("NELVOX_PAGE_BENCH_ITERATIONS", &ok);
    return ok && given > 0 ? given : 10;
}
BENCHMARK(BM_PagesLargeBesideSmall)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(pageBenchIterations());

} // namespace
