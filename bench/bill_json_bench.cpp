/*
 * Times the conversion between Bill and its database Json in both directions, with no database
 * involved. Both benchmarks start from the same generated rows, which depend only on the index, so
 * every run handles equal data. The write side parses those rows back into bills before its timed
 * loop.
 */
#include "base/records/bill.h"

#include <benchmark/benchmark.h>

#include <vector>

// Loading a book reads every bill row through Bill::fromJson, and a sync page writes up to 200
// bills at a time; both scale with the size of the book.
static std::vector<Json> billRows(int count)
{
    std::vector<Json> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Bill b;
        b.id = 1700000000000100000LL + i;
        b.userid = QStringLiteral("u1");
        b.bookId = 7;
        b.type = i % 3;
        b.remark = QStringLiteral("lunch with friends");
        // Spreads amounts from 0.00 to 1000.02: i = 13 gives 102947 % 100003 = 2944, so 29.44. The
        // product is an int and fits up to i = 271181.
        b.money = (i * 7919 % 100003) / 100.0;
        b.status = 1;
        b.cateid = 100 + i % 40;
        b.time = 1700000000 + i * 60;
        b.createtime = b.time;
        b.updatetime = b.time;
        b.assetid = 5;
        b.descinfo = QStringLiteral("Cash");
        b.images = QStringList { QStringLiteral("img/a.jpg") };
        // A quarter of the rows also carry currency data, so both directions include that costlier
        // path.
        if (i % 4 == 0) {
            b.setFlag(1);
            CurrencyExtra c;
            c.srcSymbol = QStringLiteral("USD");
            c.srcValue = b.money;
            c.targetSymbol = QStringLiteral("CNY");
            c.targetValue = b.money * 7.2;
            b.setCurrencyExtra(c);
        }
        rows.push_back(b.toDbJson());
    }
    return rows;
}

static void BM_BillReadRows(benchmark::State &state)
{
    const std::vector<Json> rows = billRows(int(state.range(0)));
    for (auto _ : state) {
        for (const Json &row : rows)
            benchmark::DoNotOptimize(Bill::fromJson(row));
    }
    // Counts bills, not passes, so the reported rate is per bill.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BillReadRows)->Arg(10000);

static void BM_BillWriteRows(benchmark::State &state)
{
    std::vector<Bill> bills;
    // The result is dereferenced unchecked, so fromJson must accept every generated row.
    for (const Json &row : billRows(int(state.range(0))))
        bills.push_back(*Bill::fromJson(row));
    for (auto _ : state) {
        for (const Bill &b : bills)
            benchmark::DoNotOptimize(b.toDbJson());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BillWriteRows)->Arg(10000);
