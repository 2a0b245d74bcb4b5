/*
 * Checks the statistics worked out for a period: which series of days, months or years it gets,
 * the average entry at its end, and the totals by category, member and currency. Tests put bills
 * into the fixture's database, set a fake clock where today's date matters, and read the result
 * back through stat() or the helper. The small functions at the top build times and filters and
 * look up entries in a result. Expected numbers are written out by hand, except in the test that
 * compares with the home list. Bill times are in seconds while the clock takes milliseconds, so
 * the two time helpers must not be swapped.
 */
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/utils/date_utils.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/scoped_time_zone.h"

#include "stat_fixture.h"

#include <gtest/gtest.h>

namespace {

qint64 at(int y, int m, int d, int h = 12)
{
    return localSeconds(y, m, d, h);
}

// The same moment as at() gives, in the milliseconds that FakeClock takes.
qint64 wallMsAt(int y, int m, int d, int h = 12)
{
    return localSeconds(y, m, d, h) * 1000;
}

// Both ends are given as midnight at the start of their day, yet the end day counts as part of the
// range, as the cases of 365 and 366 days below rely on. Without an end date the range stays open.
DateFilter rangeFilter(QDate from, std::optional<QDate> to)
{
    DateFilter f;
    f.setTimeRangeFilter(QDateTime(from, QTime(0, 0)),
        to ? std::optional<QDateTime>(QDateTime(*to, QTime(0, 0))) : std::nullopt);
    return f;
}

// None covers a result without a series as well as one whose entries are of no known kind.
enum class Series { None, Days, Months, Years };

Series seriesOf(const TimeRangeStatistics &r)
{
    if (!r.timeGroupStats)
        return Series::None;
    if (r.hasTimeGroupOfDay())
        return Series::Days;
    if (r.hasTimeGroupOfMonth())
        return Series::Months;
    if (r.hasTimeGroupOfYear())
        return Series::Years;
    return Series::None;
}

// Searches one level only: a sub-category has to be looked up in its parent's subList. An unset
// list gives null, as does an id that is not there. The pointer leads into the list, so the result
// must outlive it.
const CategoryStat *findCategory(const std::optional<QList<CategoryStat>> &list, qint64 id)
{
    if (!list)
        return nullptr;
    for (const CategoryStat &c : *list) {
        if (c.cateName && c.cateName->id == id)
            return &c;
    }
    return nullptr;
}

// Needs memberStats to be set, which it is not when the statistics had no period or book to read.
// The pointer is valid only as long as r.
const MemberStat *findMember(const TimeRangeStatistics &r, const QString &userid)
{
    for (const MemberStat &m : *r.memberStats) {
        if (m.userid == userid)
            return &m;
    }
    return nullptr;
}

} // namespace

// Two bills in different years show at once which of them a period took in: 10 is the first alone,
// 20 the second alone and 30 both.
TEST_F(StatTest, TheSeriesFollowsThePeriodKind)
{
    FakeClock clock(wallMsAt(2025, 1, 15));
    add(1, Bill::kTypeSpend, 10, at(2023, 6, 10));
    add(2, Bill::kTypeSpend, 20, at(2024, 2, 10));
    // The two long ranges sit on either side of a limit. From 1 March 2023 to 28 February 2024 is
    // 365 days with both ends counted and still gives days; the leap day makes it 366 and gives
    // years. A range without an end gets no series, although a filter without any dates gets
    // years.
    const struct
    {
        const char *name;
        DateFilter filter;
        Series series;
        double spend;
    } cases[] = {
        { "month", DateFilter::create(2024, 2), Series::Days, 20 },
        { "year", DateFilter::create(2024), Series::Months, 20 },
        { "all time", DateFilter(), Series::Years, 30 },
        { "start date only", rangeFilter(QDate(2023, 1, 1), std::nullopt), Series::None, 30 },
        { "365 days", rangeFilter(QDate(2023, 3, 1), QDate(2024, 2, 28)), Series::Days, 30 },
        { "366 days", rangeFilter(QDate(2023, 3, 1), QDate(2024, 2, 29)), Series::Years, 30 },
        { "one day", DateFilter().setSingleDayFilter(at(2024, 2, 10)), Series::Days, 20 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimeRangeStatistics r = stat(c.filter);
        EXPECT_EQ(seriesOf(r), c.series);
        EXPECT_DOUBLE_EQ(r.getTotalSpend(), c.spend);
        // The number of bills follows from the total: 30 needs both bills, anything else in the
        // table is one.
        EXPECT_EQ(r.bills->size(), c.spend == 30 ? 2 : 1);
    }
}

TEST_F(StatTest, SeriesRunNewestFirstAndTheAverageDividesByThePeriod)
{
    // The times of the first case are out of order on purpose of the check: 2, 20 and 10 February
    // must come back as 20, 10 and 2. The table is filled before the loop enters a case's zone, so
    // at() and wallMsAt() run here in the zone in force outside it.
    const struct
    {
        const char *name;
        qint64 nowMs;
        QByteArray zone;
        DateFilter filter;
        QList<qint64> times; // spend of 10, 20, 30 ...
        QList<qint64> keys; // day of month, month or year of each entry, newest first
        // What the total is divided by. A past month uses all its days, even if only one has
        // bills: April gives 30. The current month uses the days up to today, 10 on 10 March, or
        // up to a later bill, 20 for one on the 20th. A year divides by its months with bills and
        // all time by its years with bills.
        qint64 divisor;
    } cases[] = {
        { "past month: all its days", wallMsAt(2024, 6, 1), "Asia/Shanghai",
            DateFilter::create(2024, 2), { at(2024, 2, 2), at(2024, 2, 20), at(2024, 2, 10) },
            { 20, 10, 2 }, 29 },
        { "one day with bills in a past month", wallMsAt(2024, 6, 1), "Asia/Shanghai",
            DateFilter::create(2024, 4), { at(2024, 4, 3, 9), at(2024, 4, 3, 18) }, { 3 }, 30 },
        { "current month: days up to today", wallMsAt(2024, 3, 10), "Asia/Shanghai",
            DateFilter::create(2024, 3), { at(2024, 3, 5) }, { 5 }, 10 },
        { "current month with a later bill", wallMsAt(2024, 3, 10), "Asia/Shanghai",
            DateFilter::create(2024, 3), { at(2024, 3, 5), at(2024, 3, 20) }, { 20, 5 }, 20 },
        { "a month with a clock change", wallMsAt(2024, 6, 1), "Europe/Berlin",
            DateFilter::create(2024, 3), { at(2024, 3, 31, 10), at(2024, 3, 1) }, { 31, 1 }, 31 },
        { "year: months with bills", wallMsAt(2025, 1, 1), "Asia/Shanghai",
            DateFilter::create(2024), { at(2024, 3, 1), at(2024, 5, 9), at(2024, 5, 1) }, { 5, 3 },
            2 },
        { "all time: years with bills", wallMsAt(2025, 1, 1), "Asia/Shanghai", DateFilter(),
            { at(2019, 3, 1), at(2024, 5, 1) }, { 2024, 2019 }, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Ids start at 1 again in every case, and bills left from the case before would be added
        // to the totals.
        db().exec("DELETE FROM user_bill");
        // Zone and clock last for one round of the loop and are put back at its end, so no case
        // sees the settings of another.
        ScopedTimeZone zone(c.zone);
        FakeClock clock(c.nowMs);
        double total = 0;
        for (qsizetype i = 0; i < c.times.size(); ++i) {
            // Amounts go up by ten in the order of the times, so three bills make 60.
            add(i + 1, Bill::kTypeSpend, 10.0 * double(i + 1), c.times[i]);
            total += 10.0 * double(i + 1);
        }
        const TimeRangeStatistics r = stat(c.filter);
        ASSERT_TRUE(r.timeGroupStats);
        const QList<std::shared_ptr<TimeGroupStat>> &series = *r.timeGroupStats;
        // One entry for each key and the average after them.
        ASSERT_EQ(series.size(), c.keys.size() + 1);
        QList<qint64> keys;
        // Stops before the last entry, which is the average and has no date to compare.
        for (qsizetype i = 0; i + 1 < series.size(); ++i) {
            const TimeGroupStat *e = series[i].get();
            EXPECT_FALSE(e->isAverage);
            // The entry's own class decides which number is its key. An entry of another class
            // adds none, and the comparison below then fails on the length.
            if (auto day = dynamic_cast<const DayStat *>(e))
                keys << localDateTime(day->time).date().day();
            else if (auto month = dynamic_cast<const MonthStat *>(e))
                keys << month->month;
            else if (auto year = dynamic_cast<const YearStat *>(e))
                keys << year->year;
        }
        EXPECT_EQ(keys, c.keys);
        const std::shared_ptr<TimeGroupStat> average = r.getAverageSpend();
        ASSERT_TRUE(average);
        EXPECT_EQ(average->periodCount, c.divisor);
        // The tolerance leaves room for an average rounded to two decimals, which moves it by up
        // to 0.005. In the first case 60 / 29 is 2.06897, and 2.07 would pass.
        EXPECT_NEAR(average->statSet.totalSpend(), total / double(c.divisor), 0.006);
        EXPECT_EQ(average->statSet.totalIncome(), 0);
    }
}

// Two bills on 3 February must share one entry, with spending and income kept apart, so three
// bills make two days and an average.
TEST_F(StatTest, EntriesOfTheSeriesAddUpToTheTotal)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    add(1, Bill::kTypeSpend, 10, at(2024, 2, 3, 9));
    add(2, Bill::kTypeIncome, 100, at(2024, 2, 3, 20));
    add(3, Bill::kTypeSpend, 7.5, at(2024, 2, 5));
    const TimeRangeStatistics r = stat(DateFilter::create(2024, 2));
    const auto &series = *r.timeGroupStats;
    // The indexes below need exactly these three entries: 5 February, 3 February and the average.
    ASSERT_EQ(series.size(), 3);
    EXPECT_DOUBLE_EQ(series[0]->statSet.totalSpend(), 7.5);
    EXPECT_DOUBLE_EQ(series[1]->statSet.totalSpend(), 10);
    EXPECT_DOUBLE_EQ(series[1]->statSet.totalIncome(), 100);
    // The cast relies on a month filter giving entries of days. Of the bills at 9 and 20 o'clock,
    // the later one gives the day its time.
    EXPECT_EQ(static_cast<const DayStat &>(*series[1]).time, at(2024, 2, 3, 20)); // newest bill
    EXPECT_TRUE(series[2]->isAverage);
    EXPECT_NEAR(series[2]->statSet.totalIncome(), 100.0 / 29, 0.006);
}

// Each bill here stands for one rule of the grouping: on a parent, on a child, on a child whose
// parent is missing, or not counted at all. The sums below depend on all of them together.
TEST_F(StatTest, CategoriesGatherSubCategoriesUnderTheirParents)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    const qint64 t = at(2024, 2, 10);
    add(1, Bill::kTypeSpend, 10, t, 1); // on "Food" itself
    add(2, Bill::kTypeSpend, 20, t, 11); // "Lunch"
    add(3, Bill::kTypeSpend, 5, t, 12); // "Dinner"
    add(4, Bill::kTypeSpend, 6, t, 11);
    add(5, Bill::kTypeSpend, 7, t, 31); // parent 30 is gone
    add(6, Bill::kTypeIncome, 100, t, 3);
    add(7, Bill::kTypeIncome, 8, t, 41); // parent 40 is gone
    add(8, Bill::kTypeTransfer, 50, t, 2); // a transfer counts in no category
    // Would bring "Car" into the list and raise the total from 48 to 88 if the flag were ignored.
    add(9, Bill::kTypeSpend, 40, t, 2, [](Bill &b) {
        b.extra = BillExtra();
        b.extra->flag = BillExtra::kFlagNotCount;
    });
    add(10, Bill::kTypeSpend, 0, t, 2); // nothing to add

    TimeRangeStatistics r = stat(DateFilter::create(2024, 2));
    // 10 + 20 + 5 + 6 + 7. The flagged 40 and the transfer of 50 stay out.
    EXPECT_DOUBLE_EQ(r.getTotalSpend(), 48);
    EXPECT_DOUBLE_EQ(r.getTotalIncome(), 108);
    EXPECT_DOUBLE_EQ(r.totalStat.transfer, 50);
    ASSERT_EQ(r.spendCateStats->size(), 2); // "Car" only had a transfer and a not-counted bill
    // Category 3 with 100, and the placeholder 40 with 8.
    ASSERT_EQ(r.incomeCateStats->size(), 2);

    const CategoryStat *food = findCategory(r.spendCateStats, 1);
    ASSERT_TRUE(food);
    // A parent's value holds its own bills and those of its children: 10 + 20 + 5 + 6. selfValue
    // keeps only the 10 booked on "Food" itself. The argument picks the side, 0 for spending and 1
    // for income.
    EXPECT_DOUBLE_EQ(food->getValue(0), 41);
    EXPECT_DOUBLE_EQ(food->selfValue, 10);
    EXPECT_EQ(food->statSet.spendCount, 4);
    ASSERT_TRUE(food->hasSubList());
    ASSERT_EQ(food->subList->size(), 2);
    // The two lunches, 20 and 6, are added up in one entry.
    EXPECT_DOUBLE_EQ(findCategory(food->subList, 11)->getValue(0), 26);
    EXPECT_DOUBLE_EQ(findCategory(food->subList, 12)->getValue(0), 5);
    EXPECT_FALSE(findCategory(r.spendCateStats, 2));

    // Placeholders are named by the id and typed by their side, not by the bill's type.
    const CategoryStat *lostSpend = findCategory(r.spendCateStats, 30);
    ASSERT_TRUE(lostSpend);
    EXPECT_EQ(lostSpend->title(), QStringLiteral("30"));
    EXPECT_EQ(lostSpend->cateName->type, 0);
    EXPECT_EQ(lostSpend->cateName->level, 1);
    EXPECT_DOUBLE_EQ(lostSpend->getValue(0), 7);
    // The child itself still exists and keeps its name; only the parent had to be made up from the
    // id 30.
    EXPECT_EQ(lostSpend->subList->first().title(), QStringLiteral("Orphan"));
    const CategoryStat *lostIncome = findCategory(r.incomeCateStats, 40);
    ASSERT_TRUE(lostIncome);
    EXPECT_EQ(lostIncome->cateName->type, 1);
    EXPECT_DOUBLE_EQ(lostIncome->getValue(1), 8);
    EXPECT_FALSE(findCategory(r.incomeCateStats, 3)->hasSubList());

    // The order of the categories is checked only after prepare(). "Food" with 41 then comes
    // before the placeholder with 7.
    r.prepare();
    EXPECT_EQ(r.spendCateStats->first().title(), QStringLiteral("Food"));
    ASSERT_EQ(r.memberStats->size(), 1);
    EXPECT_EQ(r.memberStats->first().statSet.transfer, 50);
}

// The link is stored on both sides: the repayment names the expense in bxsid, and the expense
// lists the repayment with its amount in bxs. Both are set by hand here, so the ids 1 and 2 must
// match in each.
TEST_F(StatTest, ReimbursedExpensesCountTheUncoveredPart)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    const qint64 t = at(2024, 2, 10);
    // 100 reimbursed with 30: 70 is the user's own expense.
    add(2, Bill::kTypeBaoxiaoRecord, 30, t, {}, [](Bill &b) {
        // The extra record is created first, as the next step writes through it.
        b.extra = BillExtra();
        b.extra->bxsid = 1;
    });
    add(1, Bill::kTypeBaoxiao, 100, t, 2, [](Bill &b) {
        b.extra = BillExtra();
        b.extra->bxs = BillAmountList();
        b.extra->bxs->append({ 2, 30.0 });
    });
    add(3, Bill::kTypeBaoxiao, 50, t, 2); // not yet reimbursed: no expense
    const TimeRangeStatistics r = stat(DateFilter::create(2024, 2));
    // Both expenses are in category 2, so there is a single entry. It holds 100 - 30 = 70, and the
    // 50 adds nothing to it.
    ASSERT_EQ(r.spendCateStats->size(), 1);
    EXPECT_DOUBLE_EQ(r.spendCateStats->first().getValue(0), 70);
}

TEST_F(StatTest, CurrencyAndMemberFiltersKeepTheirBillsAndListEveryCurrency)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    const qint64 t = at(2024, 2, 10);
    add(1, Bill::kTypeSpend, 10, t, 1); // CNY, no record
    // Two dollars that are worth 14 in the base currency. Totals without a currency filter use the
    // 14, those in dollars the 2.
    add(2, Bill::kTypeSpend, 14, t, 1, [](Bill &b) { inCurrency(b, "USD", 2, 14); });
    add(3, Bill::kTypeSpend, 24, t, 1, [](Bill &b) {
        inCurrency(b, "EUR", 3, 24);
        b.userid = QStringLiteral("u2");
    });
    add(4, Bill::kTypeIncome, 5, t, 3, [](Bill &b) { b.userid = QStringLiteral("u2"); });
    add(5, Bill::kTypeIncome, 9, t, 3, [](Bill &b) {
        b.userid = QStringLiteral("u3");
        b.userName = QStringLiteral("Ann");
    });

    const CurrencyFilter usd(QStringLiteral("USD"));
    const CurrencyFilter eur(QStringLiteral("EUR"));
    BookMemberFilter u2(BookMember(kBook, QStringLiteral("u2")));
    const QSet<QString> all { QStringLiteral("CNY"), QStringLiteral("USD"), QStringLiteral("EUR") };
    // With a currency filter the totals are in that currency, so the one member in euros spends 3
    // and not 24. The set of currencies follows the member filter but not the currency filter: u2
    // alone gives CNY and EUR, even when only euros are counted.
    const struct
    {
        const char *name;
        const CurrencyFilter *currency;
        const BookMemberFilter *members;
        double spend;
        double income;
        QSet<QString> currencies;
    } cases[] = {
        { "all, in the base currency", nullptr, nullptr, 48, 14, all },
        { "dollars, in dollars", &usd, nullptr, 2, 0, all },
        { "one member", nullptr, &u2, 24, 5, { QStringLiteral("CNY"), QStringLiteral("EUR") } },
        { "one member in euros", &eur, &u2, 3, 0,
            { QStringLiteral("CNY"), QStringLiteral("EUR") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimeRangeStatistics r = stat(DateFilter::create(2024, 2), c.currency, c.members);
        EXPECT_DOUBLE_EQ(r.getTotalSpend(), c.spend);
        EXPECT_DOUBLE_EQ(r.getTotalIncome(), c.income);
        EXPECT_EQ(*r.currencies, c.currencies);
        // The members' shares must add up to the total in every case, so a filter cannot apply to
        // one and not to the other.
        double memberSpend = 0;
        for (const MemberStat &m : *r.memberStats)
            memberSpend += m.statSet.totalSpend();
        EXPECT_DOUBLE_EQ(memberSpend, c.spend);
    }

    // Read again without filters, since only then are all three members in the result.
    const TimeRangeStatistics r = stat(DateFilter::create(2024, 2));
    ASSERT_EQ(r.memberStats->size(), 3);
    EXPECT_EQ(findMember(r, QStringLiteral("u1"))->userName, QStringLiteral("Me"));
    EXPECT_EQ(findMember(r, QStringLiteral("u2"))->userName, QStringLiteral("None"));
    EXPECT_EQ(findMember(r, QStringLiteral("u3"))->userName, QStringLiteral("Ann"));
}

TEST_F(StatTest, WithoutAPeriodOrABookNothingIsRead)
{
    add(1, Bill::kTypeSpend, 10, at(2024, 2, 10));
    const DateFilter month = DateFilter::create(2024, 2);
    BookFilter none;
    BookFilter books(book());
    // A missing period, a missing book filter and a book filter without books must all end the
    // same way.
    for (const StatFilters &filters : { StatFilters { nullptr, &books, nullptr, nullptr },
             StatFilters { &month, nullptr, nullptr, nullptr },
             StatFilters { &month, &none, nullptr, nullptr } }) {
        const TimeRangeStatistics r = helper().stat(filters);
        EXPECT_EQ(r.getTotalSpend(), 0);
        // The lists are unset here and not just empty, which tells "nothing was read" from "read,
        // but no bills found".
        EXPECT_FALSE(r.bills);
        EXPECT_FALSE(r.timeGroupStats);
        EXPECT_FALSE(r.memberStats);
    }

    // March has a period and a book but no bills, so its lists are set and empty.
    const TimeRangeStatistics empty = stat(DateFilter::create(2024, 3));
    EXPECT_EQ(empty.getTotalSpend(), 0);
    EXPECT_TRUE(empty.timeGroupStats->isEmpty()); // no average entry either
    EXPECT_TRUE(empty.spendCateStats->isEmpty());
    EXPECT_TRUE(empty.memberStats->isEmpty());
}

// A single book uses its own month start, while several books whose starts differ fall back to the
// calendar month. The amounts 1, 2, 4 and 8 are powers of two, so each total shows exactly which
// bills it holds.
TEST_F(StatTest, BooksWithDifferentMonthStartsUseTheCalendarMonth)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    add(1, Bill::kTypeSpend, 1, at(2024, 2, 5));
    add(2, Bill::kTypeSpend, 2, at(2024, 2, 25));
    add(3, Bill::kTypeSpend, 4, at(2024, 3, 5));
    add(4, Bill::kTypeSpend, 8, at(2024, 2, 20), {}, [](Bill &b) { b.bookId = 8; });
    Book custom = book();
    custom.config = BookConfig();
    custom.config->setRangeValue(QStringLiteral("m10"));
    const DateFilter february = DateFilter::create(2024, 2);

    BookFilter one(custom);
    // 2 + 4: the bill of 25 February and that of 5 March. The one of 5 February is before the
    // 10th.
    EXPECT_DOUBLE_EQ(helper().stat({ &february, &one }).getTotalSpend(), 6); // 10 Feb to 9 Mar

    BookFilter two(custom);
    two.addBook(book(8));
    const TimeRangeStatistics r = helper().stat({ &february, &two });
    // 1 + 2 + 8: the calendar February of both books, without the bill of 5 March.
    EXPECT_DOUBLE_EQ(r.getTotalSpend(), 11);
    QList<qint64> ids;
    for (const StatBill &b : *r.bills)
        ids << b.id;
    EXPECT_EQ(ids, (QList<qint64> { 2, 4, 1 })); // the books' bills merged newest first
    EXPECT_EQ(r.timeGroupStats->size(), 4); // three days and the average over 29
    EXPECT_EQ(r.getAverageSpend()->periodCount, 29);
}

// One book and month without a currency filter give the home list's totals, a fee paid in
// another currency included.
TEST_F(StatTest, OneBookAndMonthGiveTheHomeListTotals)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    FakeMoneySettings money;
    add(1, Bill::kTypeSpend, 10, at(2024, 2, 1), 1);
    add(2, Bill::kTypeIncome, 300, at(2024, 2, 2), 3);
    add(3, Bill::kTypeTransfer, 700, at(2024, 2, 3), {}, [](Bill &b) {
        // 100 dollars for 700 sets a rate of 7, by which the fee below is converted.
        inCurrency(b, "USD", 100, 700);
        b.extra->transfee = 5; // dollars: 35 in the base currency
        b.fromid = 1;
        b.targetid = 2;
    });
    add(4, Bill::kTypeSpend, 70, at(2024, 2, 4), 11, [](Bill &b) {
        inCurrency(b, "USD", 10, 70);
        b.extra->transfee = -1; // a coupon
    });
    add(5, Bill::kTypeInterestSpend, 3, at(2024, 2, 5), 2);

    const DateFilter february = DateFilter::create(2024, 2);
    BookFilter books(book());
    RangeBillListDay home;
    // The home list is fed from its own read of the same book and month, so the two totals are
    // reached by separate paths.
    home.refresh(BillDao(dbp()).listByTime(QStringLiteral("u1"), books, february, nullptr));
    const TimeRangeStatistics r = stat(february);
    EXPECT_DOUBLE_EQ(r.getTotalSpend(), home.totalStat().totalSpend());
    EXPECT_DOUBLE_EQ(r.getTotalIncome(), home.totalStat().totalIncome());
    EXPECT_DOUBLE_EQ(r.totalStat.transferFee, home.totalStat().transferFee);
    // Fixes the number itself, as the comparison before it would also hold if both sides left the
    // fee in dollars.
    EXPECT_DOUBLE_EQ(r.totalStat.transferFee, 35);
    EXPECT_DOUBLE_EQ(r.totalStat.coupon, home.totalStat().coupon);
    EXPECT_DOUBLE_EQ(r.totalStat.transfer, home.totalStat().transfer);
    EXPECT_DOUBLE_EQ(r.totalStat.jieYu(), home.totalStat().jieYu());
}

// Here the caller hands the bills over instead of having them read, so their order cannot be
// relied on. They are passed oldest first and must come out newest first.
TEST_F(StatTest, ProcessStatSortsTheBillsOfSeveralBooks)
{
    FakeClock clock(wallMsAt(2024, 6, 1));
    add(1, Bill::kTypeSpend, 1, at(2024, 2, 5), 11);
    add(2, Bill::kTypeSpend, 2, at(2024, 2, 25), 1);
    // As a caller holds them: with their categories, oldest first.
    QList<Bill> bills { *BillDao(dbp()).findById(1, true), *BillDao(dbp()).findById(2, true) };
    BookFilter two(book());
    two.addBook(book(8));
    const TimeRangeStatistics r
        = helper().processStat(DateFilter::create(2024, 2), two, nullptr, bills);
    EXPECT_EQ(r.bills->first().id, 2);
    EXPECT_FALSE(r.currencies);
    // 1 from sub-category 11 and 2 from the parent itself, grouped as for bills that were read
    // from the database.
    EXPECT_DOUBLE_EQ(findCategory(r.spendCateStats, 1)->getValue(0), 3);
    EXPECT_EQ(static_cast<const DayStat &>(*r.timeGroupStats->first()).time, at(2024, 2, 25));
}
