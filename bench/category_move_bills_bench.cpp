#include "bill_fixture.h"

#include "base/category/manage_presenter.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"

#include <benchmark/benchmark.h>

#include <memory>

// Deleting a category moves its bills to the replacement: one UPDATE over the (cateid, time)
// index. Measured on the 1,000,000-bill fixture for one income category of a shared book (about
// 0.6 % of the bills, a tenth of them another member's), within the book and into another book
// (only the user's bills, which take the new book), through ManagePresenter::moveBills and as the
// bare UPDATE of the same rows. Each run moves the bills to a category without bills and back
// again on the next run, and a last move puts them back, so the cached fixture stays as built.
//
// Before a category that the server knows no bill of is deleted, the bills stored here with it
// are counted (ManagePresenter::countLocalBills): measured against the bare indexed COUNT.

namespace {

constexpr qint64 kSpareCategory = 999999; // no bill has it

qint64 movedCategory()
{
    return defaultBillFixture()
        .categoryIds[1][64]; // the first income category of the first shared book
}

struct Move
{
    qint64 from;
    qint64 to;
    std::optional<BillBookMove> toBook;
};

// The move of run `run`: there on even runs, back on odd ones.
Move moveOf(qint64 run, bool otherBook)
{
    const BillFixture &f = defaultBillFixture();
    const bool there = run % 2 == 0;
    const qint64 category = movedCategory();
    Move move { there ? category : kSpareCategory, there ? kSpareCategory : category, {} };
    if (otherBook)
        move.toBook
            = BillBookMove { .bookId = there ? f.bookIds[2] : f.bookIds[1], .userId = f.userId };
    return move;
}

int bareMove(Database &db, const Move &move)
{
    if (!move.toBook) {
        db.execute("UPDATE user_bill SET cateid=? WHERE cateid=?", { move.to, move.from });
    } else {
        db.execute("UPDATE user_bill SET cateid=?, bookid=? WHERE cateid=? AND userid=?",
            { move.to, move.toBook->bookId, move.from, move.toBook->userId });
    }
    return db.changes();
}

int presenterMove(Database &db, const Move &move)
{
    return ManagePresenter::moveBills(&db, move.from, move.to, move.toBook);
}

template<int (*MoveFn)(Database &, const Move &)>
void runMoves(benchmark::State &state, bool otherBook)
{
    Database &db = defaultBillDatabase();
    qint64 run = 0;
    qint64 rows = 0;
    for (auto _ : state)
        rows += MoveFn(db, moveOf(run++, otherBook));
    if (run % 2 == 1)
        bareMove(db, moveOf(run, otherBook)); // back where the fixture had them
    state.counters["bills/move"] = static_cast<double>(rows) / static_cast<double>(run);
    state.SetItemsProcessed(rows);
}

void BM_MoveWithinBook_Bare(benchmark::State &state)
{
    runMoves<bareMove>(state, false);
}
BENCHMARK(BM_MoveWithinBook_Bare)->Unit(benchmark::kMillisecond);

void BM_MoveWithinBook_Presenter(benchmark::State &state)
{
    runMoves<presenterMove>(state, false);
}
BENCHMARK(BM_MoveWithinBook_Presenter)->Unit(benchmark::kMillisecond);

void BM_MoveIntoOtherBook_Bare(benchmark::State &state)
{
    runMoves<bareMove>(state, true);
}
BENCHMARK(BM_MoveIntoOtherBook_Bare)->Unit(benchmark::kMillisecond);

void BM_MoveIntoOtherBook_Presenter(benchmark::State &state)
{
    runMoves<presenterMove>(state, true);
}
BENCHMARK(BM_MoveIntoOtherBook_Presenter)->Unit(benchmark::kMillisecond);

void BM_CountLocalBills_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    qint64 bills = 0;
    for (auto _ : state) {
        const Json count
            = db.queryValue("SELECT count(*) FROM user_bill WHERE cateid=?", { movedCategory() });
        bills = count.get<qint64>();
        benchmark::DoNotOptimize(bills);
    }
    state.counters["bills"] = static_cast<double>(bills);
}
BENCHMARK(BM_CountLocalBills_Bare)->Unit(benchmark::kMicrosecond);

void BM_CountLocalBills_Presenter(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    qint64 bills = 0;
    for (auto _ : state) {
        bills = ManagePresenter::countLocalBills(&db, movedCategory());
        benchmark::DoNotOptimize(bills);
    }
    state.counters["bills"] = static_cast<double>(bills);
}
BENCHMARK(BM_CountLocalBills_Presenter)->Unit(benchmark::kMicrosecond);

} // namespace
