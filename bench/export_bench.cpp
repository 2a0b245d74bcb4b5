#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_bill_reader.h"
#include "base/records/book_config.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

// The CSV export on the shared 1,000,000-bill fixture (`defaultBillFixture`: three books, the
// bills spread evenly over them at random, about 333,000 each, over ten years).
//
// BM_ExportSelectionBesideBare/<case>: the bills read as the export reads them
// (`ExportBillReader`: per book chunks on the (bookid, time) index, the books merged by time,
// categories, parents and tags) beside the bare SELECT of the same rows (`kMonthOfBookSql` per
// book, every column stepped, no merge). Case 0: the newest 100,000 bills of the book with the
// most bills (from the start of the day that holds the 100,000th newest: a few dozen more); case 1:
// every bill of the three books over all time (the fixture holds no book of 1,000,000 bills: the
// three books exported together). Goal: the ratio within 3.
//
// BM_ExportFormatAndWrite/N: N rows formatted and written through the exporter (QSaveFile,
// commit) into a temporary folder, from the newest 100,000 bills of that book read once and
// written over and over. Counter `us_per_bill`; goal under 2. `commit_cpu_ms`: the CPU time of
// the commit of a file (QSaveFile flushing it to the disk and renaming it over the target).

namespace {

constexpr qint64 kEndOfTime = 4102444799; // the end of 2099

// The book of the fixture with the most bills.
qint64 largestBook(Database &db)
{
    Statement st = db.prepare(
        "SELECT bookid FROM user_bill WHERE status!=0 GROUP BY bookid ORDER BY count(*) DESC");
    return st.step() ? st.columnInt64(0) : defaultBillFixture().bookIds.front();
}

// The first second of the period that holds the newest `count` bills of the book.
qint64 startOfNewest(Database &db, qint64 book, qint64 count)
{
    Statement st = db.prepare("SELECT time FROM user_bill WHERE bookid=? AND status!=0"
                              " ORDER BY time DESC LIMIT 1 OFFSET ?");
    st.bindAll({ book, count - 1 });
    return st.step() ? st.columnInt64(0) : 0;
}

ExportQuery queryOf(const QList<qint64> &books, qint64 start)
{
    ExportQuery q;
    q.bookIds = books;
    q.userId = defaultBillFixture().userId;
    q.date.setTimeRangeFilter(
        QDateTime::fromSecsSinceEpoch(start), QDateTime::fromSecsSinceEpoch(kEndOfTime));
    return q;
}

void BM_ExportSelectionBesideBare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const BillFixture &f = defaultBillFixture();
    QList<qint64> books;
    qint64 start = 0;
    if (state.range(0) == 0) {
        books = { largestBook(db) };
        start = startOfNewest(db, books.front(), 100000);
    } else {
        books = QList<qint64>(f.bookIds.begin(), f.bookIds.end());
    }
    const ExportQuery q = queryOf(books, start);
    // The period as the export bounds it (from the start of the first day).
    const auto [from, to] = BookConfig::getTimeRangeByDateFilter(q.date, nullptr);
    BesideTimes times;
    qint64 bare = 0;
    qint64 read = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                bare = 0;
                for (qint64 book : books)
                    bare += readMonthOfBookBare(db, book, from, to);
            } else {
                ExportBillReader reader(db, q);
                read = 0;
                for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next())
                    read += chunk.size();
            }
        });
    }
    times.setCounters(state, "export");
    state.counters["bills"] = double(read);
    state.counters["bare_rows"] = double(bare);
}

void BM_ExportFormatAndWrite(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const qint64 book = largestBook(db);
    const qint64 wanted = state.range(0);
    // Formatting does not depend on which bills: the newest 100,000 are written over and over.
    const QList<Bill> bills
        = ExportBillReader::selectAll(db, queryOf({ book }, startOfNewest(db, book, 100000)));
    CsvExportContext context;
    context.signedInUserId = defaultBillFixture().userId;
    context.signedInUserName = QStringLiteral("Me");
    context.baseCurrency = QStringLiteral("CNY");
    context.imageHost = QStringLiteral("https://img.nelvox.example/");
    context.otherTitle = QStringLiteral("Other");
    for (int type : { 0, 1, 2, 3, 5 })
        context.typeTitles.insert(type, QStringLiteral("Type %1").arg(type));
    QTemporaryDir dir;
    qint64 written = 0;
    double commitCpu = 0;
    for (auto _ : state) {
        CsvExporter exporter(dir.filePath(QStringLiteral("out.csv")), context);
        if (!exporter.open()) {
            state.SkipWithError("the file could not be opened");
            return;
        }
        written = 0;
        while (written < wanted) {
            const qsizetype n = qsizetype(std::min<qint64>(bills.size(), wanted - written));
            exporter.appendBills(n == bills.size() ? bills : bills.first(n));
            written += n;
        }
        const double beforeCommit = processCpuSeconds();
        if (!exporter.commit())
            state.SkipWithError("the file was not written");
        commitCpu += processCpuSeconds() - beforeCommit;
    }
    state.counters["commit_cpu_ms"] = commitCpu * 1e3 / double(state.iterations());
    state.counters["bills"] = double(written);
    state.counters["us_per_bill"] = benchmark::Counter(double(written) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_ExportSelectionBesideBare)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ExportFormatAndWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
