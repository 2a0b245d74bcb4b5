#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/database/bill_search_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/filter/keyword_filter.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <memory>
#include <stdexcept>

// The reimbursement page's reload (`BillSearchDao::loadBaoxiao`) of a book holding 20,000 of the
// user's reimbursable expenses, among the 1,000,000 bills of the shared fixture, beside the bare
// indexed query that gives the same rows with every column read (its floor).
//
// The fixture's shared book holds about 9,000 of the user's reimbursable expenses; a copy of the
// fixture (made once beside it) turns the user's oldest expenses of that book into reimbursable
// ones until there are 20,000.

namespace {

constexpr qint64 kReimbursable = 20000;

qint64 reimbursableBook()
{
    return defaultBillFixture().bookIds[1];
}

qint64 countReimbursable(Database &db)
{
    return db
        .queryValue("SELECT count(*) FROM user_bill WHERE (userid=? OR userid='') AND bookid=?"
                    " AND type=5 AND status=1",
            { defaultBillFixture().userId, reimbursableBook() })
        .get<qint64>();
}

// The copy of the fixture with 20,000 reimbursable expenses in the shared book, opened as the
// application opens its database.
Database &reimburseDatabase()
{
    static std::unique_ptr<Database> db = [] {
        const QString path = defaultBillFixture().path + QStringLiteral(".reimbursable-20000");
        if (!QFile::exists(path)) {
            {
                std::unique_ptr<Database> source = DBProvider::openDatabase(
                    defaultBillFixture().path, defaultBillFixture().userId);
                source->exec("PRAGMA wal_checkpoint(TRUNCATE)");
            }
            const QString temporary = path + QStringLiteral(".building");
            QFile::remove(temporary);
            if (!QFile::copy(defaultBillFixture().path, temporary))
                throw std::runtime_error("cannot copy the fixture");
            {
                Database copy(temporary);
                const qint64 missing = kReimbursable - countReimbursable(copy);
                if (missing > 0) {
                    copy.execute("UPDATE user_bill SET type=5 WHERE id IN (SELECT id FROM user_bill"
                                 " WHERE userid=? AND bookid=? AND type=0 AND status=1 ORDER BY id"
                                 " LIMIT ?)",
                        { defaultBillFixture().userId, reimbursableBook(), missing });
                }
                copy.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            }
            if (!QFile::rename(temporary, path))
                throw std::runtime_error("cannot move the copied fixture into place");
        }
        return DBProvider::openDatabase(path, defaultBillFixture().userId);
    }();
    return *db;
}

// The floor: the statement `loadBaoxiao` runs for the unreimbursed expenses (range 0) or for
// every reimbursable expense with the reimbursement records and refunds among which it finds
// their sub-bills (range 1), every column read, in the list's order.
qint64 bareLoad(Database &db, bool withRecords)
{
    Statement st = db.prepare(std::string("SELECT * FROM user_bill WHERE (userid=? OR userid=?)"
                                          " AND bookid=? AND ")
        + (withRecords ? "(type=? OR type=? OR type=?)" : "type=?")
        + " AND status=? ORDER BY time DESC, packid DESC, id DESC");
    if (withRecords)
        st.bindAll({ defaultBillFixture().userId, QString(""), reimbursableBook(), 5, 21, 20, 1 });
    else
        st.bindAll({ defaultBillFixture().userId, QString(""), reimbursableBook(), 5, 1 });
    return readAllColumns(st);
}

qint64 daoLoad(BillSearchDao &dao, bool withRecords)
{
    return dao
        .loadBaoxiao(defaultBillFixture().userId, reimbursableBook(),
            withRecords ? BXFilterType::All : BXFilterType::Not, nullptr, true)
        .size();
}

void BM_LoadBaoxiao_Bare(benchmark::State &state)
{
    Database &db = reimburseDatabase();
    qint64 rows = 0;
    for (auto _ : state)
        rows = bareLoad(db, state.range(0) == 1);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadBaoxiao_Bare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_LoadBaoxiao_Dao(benchmark::State &state)
{
    BillSearchDao dao(&reimburseDatabase());
    qint64 bills = 0;
    for (auto _ : state)
        bills = daoLoad(dao, state.range(0) == 1);
    state.counters["bills"] = static_cast<double>(bills);
}
BENCHMARK(BM_LoadBaoxiao_Dao)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration (which goes first alternates), so the ratio holds on a shared
// machine: CPU milliseconds of each and their ratios. Goal: loadBaoxiao within 3x of the bare
// query. Range 0: the unreimbursed expenses (the page's first load); 1: every reimbursable
// expense with its records.
void BM_LoadBaoxiaoBesideBare(benchmark::State &state)
{
    Database &db = reimburseDatabase();
    BillSearchDao dao(&db);
    const bool withRecords = state.range(0) == 1;
    BesideTimes times;
    qint64 bills = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0)
                benchmark::DoNotOptimize(bareLoad(db, withRecords));
            else
                bills = daoLoad(dao, withRecords);
        });
    }
    state.counters["bills"] = static_cast<double>(bills);
    times.setCounters(state, "dao");
}
BENCHMARK(BM_LoadBaoxiaoBesideBare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
