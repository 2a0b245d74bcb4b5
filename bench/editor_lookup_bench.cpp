#include "bill_fixture.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/category.h"
#include "base/utils/clock.h"

#include <benchmark/benchmark.h>

#include <memory>

// The two lookups of the bill editor over 1,000,000 bills (10 years, 3 books), each beside the
// bare indexed query that finds the same row (the floor): the account last used with a category
// (every category tap) and the transfer-out account of the book's last transfer (opening the
// transfer tab).

namespace {

// The categories of the fixture's books in turn, with their book.
Category nextCategory(size_t &index)
{
    const BillFixture &f = defaultBillFixture();
    for (;;) {
        const size_t book = (index / 64) % f.bookIds.size();
        const std::vector<qint64> &ids = f.categoryIds[book];
        const size_t i = index++ % 64;
        if (ids.empty())
            continue;
        Category c(QStringLiteral("c"), 0);
        c.id = ids[i % ids.size()];
        c.bookId = f.bookIds[book];
        return c;
    }
}

void BM_LastBillByCategory_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    size_t index = 0;
    for (auto _ : state) {
        const Category c = nextCategory(index);
        Statement st = db.prepare(
            "SELECT assetid FROM user_bill WHERE (userid=? OR userid='') AND bookid=? AND "
            "cateid=? AND status!=? AND time<=? AND type!=? AND type!=? "
            "ORDER BY time DESC, packid DESC, id DESC LIMIT 1");
        st.bindAll(
            { defaultBillFixture().userId, *c.bookId, *c.id, 0, Clock::nowSeconds(), 21, 20 });
        benchmark::DoNotOptimize(st.step());
    }
}
BENCHMARK(BM_LastBillByCategory_Bare)->Unit(benchmark::kMicrosecond);

void BM_LastBillByCategory_Dao(benchmark::State &state)
{
    BillDao dao(&defaultBillDatabase());
    size_t index = 0;
    for (auto _ : state) {
        const Category c = nextCategory(index);
        benchmark::DoNotOptimize(dao.findLastBillByCategory(defaultBillFixture().userId, c));
    }
}
BENCHMARK(BM_LastBillByCategory_Dao)->Unit(benchmark::kMicrosecond);

void BM_LastBillOfTransfer_Bare(benchmark::State &state)
{
    Database &db = defaultBillDatabase();
    size_t index = 0;
    for (auto _ : state) {
        const qint64 book
            = defaultBillFixture().bookIds[index++ % defaultBillFixture().bookIds.size()];
        Statement st = db.prepare(
            "SELECT fromid FROM user_bill WHERE (userid=? OR userid='') AND bookid=? AND "
            "(type=? OR type=?) AND status!=? ORDER BY time DESC, packid DESC, id DESC LIMIT 1");
        st.bindAll({ defaultBillFixture().userId, book, 2, 3, 0 });
        benchmark::DoNotOptimize(st.step());
    }
}
BENCHMARK(BM_LastBillOfTransfer_Bare)->Unit(benchmark::kMicrosecond);

void BM_LastBillOfTransfer_Dao(benchmark::State &state)
{
    BillDao dao(&defaultBillDatabase());
    size_t index = 0;
    for (auto _ : state) {
        const qint64 book
            = defaultBillFixture().bookIds[index++ % defaultBillFixture().bookIds.size()];
        benchmark::DoNotOptimize(dao.findLastBillOfTransfer(defaultBillFixture().userId, book));
    }
}
BENCHMARK(BM_LastBillOfTransfer_Dao)->Unit(benchmark::kMicrosecond);

} // namespace
