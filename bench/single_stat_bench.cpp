#include "bill_fixture.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/statement.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/book_config.h"
#include "base/records/category.h"
#include "base/records/filter/date_filter.h"
#include "base/records/tag.h"
#include "base/statistics/single_stat_presenter.h"
#include "base/statistics/single_stat_subject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

// The single-statistics load (the subject's bills of a year, read in full and grouped by month
// with their figures) over 1,000,000 bills, beside the bare query returning the same rows with
// every column. Goal: each within 3x the bare query. Both run in turn in every iteration, so the
// ratio (counter `ratio`) holds on a shared machine.
//   case 0: one tag over a year of all books (the tag's condition read from the extra data)
//   case 1: one first-level category with its sub-categories over a year of its book

namespace {

DateFilter singleYear()
{
    return DateFilter::create(defaultBillFixture().firstYear + defaultBillFixture().years / 2);
}

// A first-level category of the shared book that has sub-categories (the most bills).
Category singleCategory()
{
    const BillFixture &f = defaultBillFixture();
    const qint64 book = f.bookIds[1];
    Statement st = defaultBillDatabase().prepare(
        "SELECT parentid FROM category WHERE bookid=? AND parentid>0 GROUP BY parentid "
        "ORDER BY count(*) DESC LIMIT 1");
    st.bindInt64(1, book);
    Category category(QStringLiteral("bench"), 0);
    category.id = st.step() ? st.columnInt64(0) : f.categoryIds[1].front();
    category.bookId = book;
    category.userid = f.userId;
    return category;
}

SingleStatSubject singleSubject(int which)
{
    if (which == 1)
        return SingleStatSubject::ofCategory(singleCategory());
    Tag tag;
    tag.id = defaultBillFixture().tagIds.front();
    return SingleStatSubject::ofTag(tag);
}

// The bare query of the same rows, every column read.
qint64 bareRows(int which, const SingleStatSubject &subject, const DateFilter &year)
{
    const BillFixture &f = defaultBillFixture();
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(year, nullptr);
    if (which == 0) {
        Statement st = defaultBillDatabase().prepare(
            "SELECT * FROM user_bill WHERE userid=? AND status!=0 AND time>=? AND time<=? "
            "AND instr(extra, ?)>0");
        st.bindText(1, f.userId.toStdString());
        st.bindInt64(2, start);
        st.bindInt64(3, end);
        const QString quoted = u'"' + subject.tag->id + u'"';
        st.bindText(4, quoted.toStdString());
        return readAllColumns(st);
    }
    // The category and its sub-categories, each read on the category-time index.
    Statement ids
        = defaultBillDatabase().prepare("SELECT id FROM category WHERE id=? OR parentid=?");
    ids.bindInt64(1, subject.category->id.value_or(-1));
    ids.bindInt64(2, subject.category->id.value_or(-1));
    std::string list;
    while (ids.step()) {
        if (!list.empty())
            list += ',';
        list += std::to_string(ids.columnInt64(0));
    }
    Statement st
        = defaultBillDatabase().prepare("SELECT * FROM user_bill WHERE +bookid=? AND cateid IN ("
            + list + ") AND time>=? AND time<=? AND status!=0 ORDER BY time DESC");
    st.bindInt64(1, subject.category->bookId.value_or(-1));
    st.bindInt64(2, start);
    st.bindInt64(3, end);
    return readAllColumns(st);
}

qint64 singleLoad(const SingleStatSubject &subject, const DateFilter &year)
{
    const auto list = SingleStatPresenter::group(SingleStatPresenter::query(&defaultBillDatabase(),
                                                     subject, year, defaultBillFixture().userId),
        year, false);
    benchmark::DoNotOptimize(list->totalStat().totalSpend());
    return list->bills().size();
}

void BM_SingleStatBesideBareQuery(benchmark::State &state)
{
    const int which = int(state.range(0));
    const SingleStatSubject subject = singleSubject(which);
    const DateFilter year = singleYear();
    using Clock = std::chrono::steady_clock;
    double loadMs = 0;
    double bareMs = 0;
    qint64 loaded = 0;
    qint64 bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        loaded = singleLoad(subject, year);
        const auto t1 = Clock::now();
        bare = bareRows(which, subject, year);
        const auto t2 = Clock::now();
        loadMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bareMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? loadMs / bareMs : 0;
    state.counters["bills"] = double(loaded);
    state.counters["bare_rows"] = double(bare);
}
BENCHMARK(BM_SingleStatBesideBareQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
