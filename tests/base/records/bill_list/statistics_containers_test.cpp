/*
 * Checks the row layout and sorting of TimeRangeStatistics, and how HomePageDataList picks and
 * edits its list of bills. The helpers in the unnamed namespace build bills and category, member
 * and month rows with known numbers, so that an expected row index or sum can be worked out by
 * hand. The layout checks gather the indexes with positions() and compare them in
 * expectPositions(), where -1 stands for a block that is not in the list. The home page checks
 * carry one list through refresh, append, update and remove, so each of those steps depends on the
 * ones before it.
 */
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/home_page_data_list.h"
#include "base/records/time_range_statistics.h"
#include "base/utils/date_utils.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"

#include <gtest/gtest.h>

namespace {

// The result is in seconds; the home page test multiplies it by 1000 because FakeClock takes
// milliseconds.
qint64 noonOf(int y, int m, int d, int h = 12)
{
    return secondsOf(makeLocalDateTime(y, m, d, h));
}

Bill timedBill(qint64 id, int type, double money, qint64 time)
{
    Bill b;
    b.id = id;
    b.type = type;
    b.money = money;
    b.time = time;
    return b;
}

// The id is set before the stat is built from the category, since the sorting test reads it back
// through cateName.
CategoryStat category(qint64 id, double spend, double income)
{
    Category c(QStringLiteral("c%1").arg(id), 0);
    c.id = id;
    CategoryStat stat(c);
    stat.statSet.addPureSpend(spend);
    stat.statSet.addPureIncome(income);
    return stat;
}

MemberStat member(const char *id, double spend)
{
    MemberStat m(QString::fromLatin1(id), QString::fromLatin1(id));
    m.statSet.addPureSpend(spend);
    return m;
}

// The average row goes last, after the ordinary months, where getAverageSpend() looks for it.
// months(12, true) therefore gives 13 rows, which is why the time groups below run from 9 to 21.
QList<std::shared_ptr<TimeGroupStat>> months(int count, bool withAverage)
{
    QList<std::shared_ptr<TimeGroupStat>> rows;
    for (int i = 1; i <= count; ++i) {
        auto m = std::make_shared<MonthStat>();
        m->month = i;
        rows.append(m);
    }
    if (withAverage) {
        auto average = std::make_shared<MonthStat>();
        average->isAverage = true;
        average->periodCount = count;
        rows.append(average);
    }
    return rows;
}

// The order of the fields matters: positions() and the tests fill them by place in braces, so
// moving one here would shift the meaning of the expected numbers without a compile error.
struct Positions
{
    int chart, member, cateHeader, cateStart, cateEnd, tgHeader, tgStart, tgEnd, count, margin;
};

// A type of 0 reads the spend categories and 1 the income ones. The chart and member rows take no
// type, as they have the same place in both lists.
Positions positions(const TimeRangeStatistics &s, int type)
{
    return { s.getTimeChartPos(), s.getMemberStatPos(), s.getCateHeaderPos(type),
        s.getCateStartPos(type), s.getCateEndPos(type), s.getTimeGroupHeaderPos(type),
        s.getTimeGroupStartPos(type), s.getTimeGroupEndPos(type), s.getListCount(type),
        s.getLastMarginPos(type) };
}

void expectPositions(const Positions &got, const Positions &want)
{
    EXPECT_EQ(got.chart, want.chart);
    EXPECT_EQ(got.member, want.member);
    EXPECT_EQ(got.cateHeader, want.cateHeader);
    EXPECT_EQ(got.cateStart, want.cateStart);
    EXPECT_EQ(got.cateEnd, want.cateEnd);
    EXPECT_EQ(got.tgHeader, want.tgHeader);
    EXPECT_EQ(got.tgStart, want.tgStart);
    EXPECT_EQ(got.tgEnd, want.tgEnd);
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.margin, want.margin);
}

} // namespace

TEST(TimeRangeStatistics, BlockPositionsOfTheStatisticsList)
{
    TimeRangeStatistics s;
    s.timeGroupStats = months(12, true);
    s.spendCateStats = QList<CategoryStat> { category(1, 1, 0), category(2, 2, 0),
        category(3, 3, 0), category(4, 4, 0), category(5, 5, 0) };
    // One member is not enough for a member row, so its position is -1 and the category header
    // follows the chart directly.
    s.memberStats = QList<MemberStat> { member("u1", 1) };
    // Summary 0, chart 1, categories 2..7, time groups 8..21, margin 22.
    expectPositions(positions(s, 0), { 1, -1, 2, 3, 7, 8, 9, 21, 23, 22 });

    // Three members take row 2; every later block moves down one and the list grows by the
    // member row, so the average row and the margin keep rows of their own.
    s.memberStats = QList<MemberStat> { member("u1", 1), member("u2", 2), member("u3", 3) };
    expectPositions(positions(s, 0), { 1, 2, 3, 4, 8, 9, 10, 22, 24, 23 });

    // The income list of the same statistics has no categories.
    expectPositions(positions(s, 1), { 1, 2, -1, -1, -1, 3, 4, 16, 18, 17 });

    // Without a time series both the chart and the time group block drop out. Summary 0, header 1,
    // categories 2..3 and margin 4 make 5 rows.
    TimeRangeStatistics noSeries;
    noSeries.incomeCateStats = QList<CategoryStat> { category(1, 0, 5), category(2, 0, 6) };
    noSeries.memberStats = QList<MemberStat> { member("u1", 1) };
    expectPositions(positions(noSeries, 1), { -1, -1, 1, 2, 3, -1, -1, -1, 5, 4 });
    // The second member brings the member row in at 1 and moves the categories to 3..4.
    noSeries.memberStats->append(member("u2", 1));
    expectPositions(positions(noSeries, 1), { -1, 1, 2, 3, 4, -1, -1, -1, 6, 5 });
    // Nothing at all: the summary and the margin.
    expectPositions(positions(TimeRangeStatistics(), 0), { -1, -1, -1, -1, -1, -1, -1, -1, 2, 1 });
}

TEST(TimeRangeStatistics, PrepareSortsLargestFirstAndKeepsTiesInOrder)
{
    TimeRangeStatistics s;
    EXPECT_TRUE(s.isEmpty());
    s.prepare(); // missing lists are skipped
    // Categories 1 and 3 tie at 10, so they must keep their order behind category 2 with its 30.
    s.spendCateStats
        = QList<CategoryStat> { category(1, 10, 0), category(2, 30, 0), category(3, 10, 0) };
    s.incomeCateStats = QList<CategoryStat> { category(4, 0, 1), category(5, 0, 9) };
    s.memberStats = QList<MemberStat> { member("a", 5), member("b", 7) };
    s.prepare();
    QList<qint64> spendOrder;
    for (const CategoryStat &c : *s.spendCateStats)
        spendOrder.append(*c.cateName->id);
    EXPECT_EQ(spendOrder, (QList<qint64> { 2, 1, 3 }));
    EXPECT_EQ(*s.incomeCateStats->first().cateName->id, 5);
    EXPECT_EQ(s.memberStats->first().userid, QStringLiteral("b"));
    EXPECT_FALSE(s.isEmpty());
}

TEST(TimeRangeStatistics, TimeSeriesKindAndAverageRow)
{
    TimeRangeStatistics s;
    EXPECT_FALSE(s.hasTimeGrouplStats());
    EXPECT_FALSE(s.getAverageSpend());
    s.timeGroupStats = months(3, false);
    EXPECT_TRUE(s.hasTimeGroupOfMonth());
    EXPECT_FALSE(s.hasTimeGroupOfYear());
    EXPECT_FALSE(s.hasTimeGroupOfDay());
    EXPECT_FALSE(s.getAverageSpend()); // the last row is an ordinary month
    s.timeGroupStats = months(3, true);
    // ASSERT stops the test here, since the next line dereferences the result.
    ASSERT_TRUE(s.getAverageSpend());
    EXPECT_EQ(s.getAverageSpend()->periodCount, 3);
    s.timeGroupStats = QList<std::shared_ptr<TimeGroupStat>> { std::make_shared<DayStat>() };
    EXPECT_TRUE(s.hasTimeGroupOfDay());
    s.timeGroupStats = QList<std::shared_ptr<TimeGroupStat>> { std::make_shared<YearStat>() };
    EXPECT_TRUE(s.hasTimeGroupOfYear());
    s.totalStat.addPureIncome(300);
    s.totalStat.addPureSpend(120.5);
    EXPECT_DOUBLE_EQ(s.getTotalIncome(), 300);
    EXPECT_DOUBLE_EQ(s.getTotalSpend(), 120.5);
}

TEST(HomePageDataList, ListKindFollowsThePeriod)
{
    FakeMoneySettings money;
    FakeClock clock(noonOf(2024, 3, 20) * 1000);

    HomePageDataList month(DateFilter::create(2024, 3));
    // dynamic_cast gives null for any other list type, so this is the check of the kind.
    auto *days = dynamic_cast<RangeBillListDay *>(month.rangeList());
    ASSERT_TRUE(days);
    EXPECT_FALSE(days->showYear);
    EXPECT_TRUE(month.isEmpty());
    EXPECT_EQ(month.size(), 0);
    EXPECT_EQ(month.totalSpend(), 0);

    HomePageDataList year(DateFilter::create(2024));
    EXPECT_TRUE(dynamic_cast<RangeBillListMonth *>(year.rangeList()));

    HomePageDataList all { DateFilter() };
    ASSERT_TRUE(dynamic_cast<RangeBillListDay *>(all.rangeList()));
    EXPECT_TRUE(static_cast<RangeBillListDay *>(all.rangeList())->showYear);

    // Refreshing with another period keeps the kind of list.
    year.refresh({ timedBill(1, Bill::kTypeIncome, 300, noonOf(2024, 3, 5)),
                     timedBill(2, Bill::kTypeSpend, 120.5, noonOf(2024, 2, 5)) },
        DateFilter::create(2024, 3));
    EXPECT_TRUE(dynamic_cast<RangeBillListMonth *>(year.rangeList()));
    EXPECT_EQ(year.dateFilter.month(), 3);
    // Two month headers and two bills make 4 rows: the March header at 0, bill 1 below it, then
    // February with bill 2.
    EXPECT_EQ(year.size(), 4);
    EXPECT_DOUBLE_EQ(year.getYuE(), 179.5);
    ASSERT_TRUE(year.item(0));
    EXPECT_TRUE(year.item(0)->group);
    EXPECT_EQ(year.item(1)->bill->id, 1);

    // 6 March is later than 5 March, so the new bill goes directly below the month header.
    EXPECT_TRUE(year.append(timedBill(3, Bill::kTypeSpend, 10, noonOf(2024, 3, 6))));
    EXPECT_EQ(year.item(1)->bill->id, 3);
    EXPECT_FALSE(year.update(std::nullopt));
    // Id 9 is not in the list, so nothing is added; otherwise the total below would be 141.5.
    EXPECT_FALSE(year.update(timedBill(9, Bill::kTypeSpend, 1, noonOf(2024, 3, 6))));
    // The new amount replaces the old 10 and is not added to it: 120.5 + 20 = 140.5.
    EXPECT_TRUE(year.update(timedBill(3, Bill::kTypeSpend, 20, noonOf(2024, 3, 6))));
    EXPECT_DOUBLE_EQ(year.totalSpend(), 140.5);
    // The bill to remove is found by its id, as money and time are 0 here and differ from the
    // stored bill.
    EXPECT_TRUE(year.remove(timedBill(3, 0, 0, 0)));
    EXPECT_FALSE(year.remove(timedBill(3, 0, 0, 0)));
    EXPECT_DOUBLE_EQ(year.totalIncome(), 300);
}
