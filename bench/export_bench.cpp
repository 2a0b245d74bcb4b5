#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_bill_reader.h"
#include "base/exporting/export_row_stream.h"
#include "base/records/book_config.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>

// The CSV export on the shared 1,000,000-bill fixture (`defaultBillFixture`: three books, the
// bills spread evenly over them at random, about 333,000 each, over ten years).
//
// BM_ExportFileBesideFloor/<case>/<path>: the whole export to a file beside its floor, in turn
// in every iteration. Path 0 the export as the export page runs it (`ExportRowStream` into
// `CsvExporter`: one statement per book on its (bookid, time) index, the books merged by time,
// each row's cells formatted from its columns, written in blocks of about 2 MB, committed);
// path 1 the bill path it replaced (`ExportBillReader`'s chunks of 2,000 bills through the bill
// loader, then `CsvExporter::appendBills`). The floor: the bare SELECT of the twelve columns the
// file is made of, per book in the file's order, each row's values written as their texts
// separated by commas into blocks of 2 MB and to a file. Cases: 0 the newest 100,000 bills of
// the largest book, 1 every bill of the three books. Counters `floor_cpu_ms`, `export_cpu_ms`,
// `ratio_cpu`, `ratio_wall`, `bills`, `file_mb`, and `held_mb`: the most heap (glibc's
// `mallinfo2`) the export held above what it started with, sampled every 2,000 bills. Goal:
// within 1.5x of the floor, memory flat.
//
// BM_ExportSelectionBesideBare/<case>: the bills read as the bill path reads them
// (`ExportBillReader`: per book chunks of 2,000 on the (bookid, time) index, the books merged
// by time, categories, parents and tags) beside the bare SELECT of the same rows (`kMonthOfBookSql`
// per book, every column stepped, no merge). Case 0: the newest 100,000 bills of the book with the
// most bills (from the start of the day that holds the 100,000th newest: a few dozen more); case 1:
// every bill of the three books over all time (the fixture holds no book of 1,000,000 bills: the
// three books exported together).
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

// The books and the query of a case (0: the newest 100,000 of the largest book, 1: all).
ExportQuery caseQuery(Database &db, int which)
{
    if (which == 0) {
        const qint64 book = largestBook(db);
        return queryOf({ book }, startOfNewest(db, book, 100000));
    }
    const BillFixture &f = defaultBillFixture();
    return queryOf(QList<qint64>(f.bookIds.begin(), f.bookIds.end()), 0);
}

CsvExportContext benchContext()
{
    CsvExportContext context;
    context.signedInUserId = defaultBillFixture().userId;
    context.signedInUserName = QStringLiteral("Me");
    context.baseCurrency = QStringLiteral("CNY");
    context.imageHost = QStringLiteral("https://img.nelvox.example/");
    context.otherTitle = QStringLiteral("Other");
    for (int type : { 0, 1, 2, 3, 5 })
        context.typeTitles.insert(type, QStringLiteral("Type %1").arg(type));
    return context;
}

// The heap in use now (glibc: small blocks and mapped ones), in bytes.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The floor: the columns the file is made of, per book in the file's order, each value as its
// text, written in blocks of 2 MB to `path`. Gives the rows.
qint64 writeBareColumns(Database &db, const ExportQuery &q, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    constexpr qsizetype kBlock = 2 << 20;
    QByteArray block;
    block.reserve(kBlock + (64 << 10));
    qint64 rows = 0;
    const std::string order = q.sortDesc ? " ORDER BY time DESC, packid DESC, id DESC"
                                         : " ORDER BY time ASC, packid ASC, id ASC";
    for (const Where &part : ExportBillReader::partsOf(db, q)) {
        std::string sql = "SELECT id, time, cateid, type, money, extra, fromact, targetact, "
                          "remark, userid, username, images FROM user_bill WHERE ";
        const std::vector<std::string> &terms = *part.terms();
        for (size_t i = 0; i < terms.size(); ++i)
            sql += (i ? " AND (" : "(") + terms[i] + ")";
        Statement st = db.prepare(sql + order);
        st.bindAll(part.args());
        while (st.step()) {
            block += "\r\n";
            for (int c = 0; c < 12; ++c) {
                if (c)
                    block += ',';
                const std::string_view text = st.columnView(c);
                block.append(text.data(), qsizetype(text.size()));
            }
            ++rows;
            if (block.size() >= kBlock) {
                file.write(block);
                block.resize(0);
            }
        }
    }
    file.write(block);
    file.close();
    return rows;
}

void BM_ExportFileBesideFloor(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const ExportQuery q = caseQuery(db, int(state.range(0)));
    const bool billPath = state.range(1) == 1;
    const CsvExportContext context = benchContext();
    QTemporaryDir dir;
    const QString floorPath = dir.filePath(QStringLiteral("floor.csv"));
    const QString exportPath = dir.filePath(QStringLiteral("export.csv"));
    BesideTimes times;
    qint64 floorRows = 0;
    qint64 bills = 0;
    double held = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                floorRows = writeBareColumns(db, q, floorPath);
                return;
            }
            const double start = heapInUse();
            CsvExporter exporter(exportPath, context);
            if (!exporter.open()) {
                state.SkipWithError("the file could not be opened");
                return;
            }
            const auto sample = [&](qint64) { held = std::max(held, heapInUse() - start); };
            if (billPath) {
                ExportBillReader reader(db, q);
                bills = 0;
                for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next()) {
                    exporter.appendBills(chunk);
                    bills += chunk.size();
                    sample(bills);
                }
            } else {
                bills = ExportRowStream(db, q).writeTo(exporter, sample);
            }
            if (!exporter.commit())
                state.SkipWithError("the file was not written");
        });
    }
    times.setCounters(state, "export", "floor");
    state.counters["bills"] = double(bills);
    state.counters["floor_rows"] = double(floorRows);
    state.counters["file_mb"] = double(QFile(exportPath).size()) / (1 << 20);
    state.counters["held_mb"] = held / (1 << 20);
}

void BM_ExportSelectionBesideBare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    const ExportQuery q = caseQuery(db, int(state.range(0)));
    const QList<qint64> books = q.bookIds;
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
    const qint64 wanted = state.range(0);
    // Formatting does not depend on which bills: the newest 100,000 are written over and over.
    const QList<Bill> bills = ExportBillReader::selectAll(db, caseQuery(db, 0));
    const CsvExportContext context = benchContext();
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

BENCHMARK(BM_ExportFileBesideFloor)
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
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
