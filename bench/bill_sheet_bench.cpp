#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/records/category.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/bill_sheet_loaders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>

// Opening the sheet of the bills behind a figure at 1,000,000 bills: the largest category of the
// fixture with its sub-categories over all time (the sheet a tap on its row of an all-time
// statistics opens). Side 0 is the whole read the sheet made before it read pages (every bill
// of the list read, filled and kept); side 1 what the paged sheet reads before it shows
// anything: its first page of 200 and the count of its title. Both run in turn in every
// iteration, so the ratio holds on a shared machine.
//   case 0: time order (the sheet's default); case 1: amount order (after the sort action)
// Counters: `whole_cpu_ms` / `paged_cpu_ms` and the ratio, `bills` the list's size, and the
// resident memory each side adds while it holds what it read (`whole_rss_mb`, `paged_rss_mb`,
// measured once, the first run).

namespace {

// The first-level category of the fixture with the most bills, its own and its
// sub-categories' together.
Category largestCategory()
{
    const BillFixture &f = defaultBillFixture();
    Statement st = defaultBillDatabase().prepare(
        "SELECT coalesce(c.parentid, -1), c.id, c.bookid, count(*) AS n FROM user_bill b "
        "JOIN category c ON c.id = b.cateid WHERE b.status != 0 GROUP BY c.id");
    QHash<qint64, qint64> counts;
    QHash<qint64, qint64> books;
    while (st.step()) {
        const qint64 parent = st.columnInt64(0);
        const qint64 top = parent > 0 ? parent : st.columnInt64(1);
        counts[top] += st.columnInt64(3);
        books[top] = st.columnInt64(2);
    }
    qint64 best = f.categoryIds[1].front();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(best))
            best = it.key();
    }
    Category category(QStringLiteral("bench"), 0);
    category.id = best;
    category.bookId = books.value(best, f.bookIds[1]);
    category.userid = f.userId;
    return category;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

void BM_CategorySheetFirstPageBesideWholeRead(benchmark::State &state)
{
    const bool byMoney = state.range(0) == 1;
    const BillFixture &f = defaultBillFixture();
    Database &db = defaultBillDatabase();
    const Category category = largestCategory();
    const DateFilter allTime;
    const BillListParts parts = bill_sheets::categoryParts(
        &db, f.userId, category, allTime, std::nullopt, true, std::nullopt);
    const BillListOrder order = byMoney ? BillListOrder::Money : BillListOrder::Time;

    BesideTimes times;
    qint64 bills = 0;
    qint64 counted = 0;
    double rss[2] = { -1, -1 };
    for (auto _ : state) {
        times.runBoth([&](int side) {
            const double before = rss[side] < 0 ? residentMb() : 0;
            if (side == 0) {
                QList<Bill> whole = bill_sheets::loadCategory(
                    &db, f.userId, category, allTime, std::nullopt, true, std::nullopt);
                bill_sheets::sortBills(whole, byMoney);
                bills = whole.size();
                if (rss[0] < 0)
                    rss[0] = residentMb() - before;
                benchmark::DoNotOptimize(whole.constData());
            } else {
                BillDao dao(&db);
                const BillListPage page = dao.readPage(parts, order, std::nullopt, 200);
                counted = dao.countList(parts);
                if (rss[1] < 0)
                    rss[1] = residentMb() - before;
                benchmark::DoNotOptimize(page.bills.constData());
            }
        });
    }
    times.setCounters(state, "paged", "whole");
    state.counters["bills"] = double(bills);
    state.counters["counted"] = double(counted);
    state.counters["whole_rss_mb"] = rss[0];
    state.counters["paged_rss_mb"] = rss[1];
}
BENCHMARK(BM_CategorySheetFirstPageBesideWholeRead)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
