/*
 * Tests the weekly card of the home page, from the range of seconds a code covers to the seven
 * chart values, the stored code and its setting. A code and a first weekday give a range; the
 * bills in it are grouped by day and become one point per calendar day. WeeklyEntryData holds such
 * a result and is patched as bills are added, edited or removed, and it must end up equal to a
 * fresh load. Ranges are counted from today, so the tests that use them set a fake clock first.
 */
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/home/check_month.h"
#include "base/home/weekly_entry_helper.h"
#include "base/kv/kv.h"
#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/date_utils.h"
#include "support/dao_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

const QString kWeeklyUser = QStringLiteral("u1");
constexpr qint64 kWeeklyBook = 5;

// Writes both ends as local date and time, so that a failing case shows dates instead of seconds.
QString weeklyText(const std::pair<QDateTime, QDateTime> &range)
{
    return time2DateTime(range.first.toSecsSinceEpoch()) + QStringLiteral(" .. ")
        + time2DateTime(range.second.toSecsSinceEpoch());
}

// A bill of the test user, in the test book unless another is given. In the figures expected
// below, type 0 counts as spending and type 1 as income.
Bill weeklyBill(qint64 id, int type, double money, qint64 time, qint64 bookId = kWeeklyBook)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = kWeeklyUser;
    b.bookId = bookId;
    b.money = money;
    return b;
}

QList<double> weeklyValues(const QList<WeeklyChartPoint> &points)
{
    QList<double> values;
    for (const WeeklyChartPoint &p : points)
        values.append(p.value);
    return values;
}

TEST(WeeklyEntryRange, WeekStartsAndTheLastSevenDays)
{
    FakeClock clock(localSeconds(2024, 3, 13, 15, 30) * 1000); // a Wednesday
    struct Case
    {
        int code;
        int weekStart;
        const char *range;
    };
    // Codes 1, 12 and 13 cover the week around today from the given weekday, with 1 for Monday and
    // 7 for Sunday. From Wednesday the 13th with a start on 6, the last Saturday is the 9th, so
    // the range is the 9th to the 15th. Codes 2 and 23 cover today and the six days before it and
    // take no notice of the weekday.
    const Case cases[] = {
        { 1, 1, "2024-03-11 00:00:00 .. 2024-03-17 23:59:59" },
        { 12, 6, "2024-03-09 00:00:00 .. 2024-03-15 23:59:59" },
        { 13, 7, "2024-03-10 00:00:00 .. 2024-03-16 23:59:59" },
        { 1, 3, "2024-03-13 00:00:00 .. 2024-03-19 23:59:59" }, // on the first weekday itself
        { 1, 0, "2024-03-11 00:00:00 .. 2024-03-17 23:59:59" }, // unknown: Monday
        { 2, 1, "2024-03-07 00:00:00 .. 2024-03-13 23:59:59" },
        { 23, 7, "2024-03-07 00:00:00 .. 2024-03-13 23:59:59" },
        { 14, 1, "2024-03-13 15:30:00 .. 2024-03-13 15:30:00" }, // no range of its own
    };
    for (const Case &c : cases)
        EXPECT_EQ(weeklyText(WeeklyEntryHelper::getWeeklyDateRange(c.code, c.weekStart)), c.range)
            << c.code << " from weekday " << c.weekStart;

    // A minute before midnight still belongs to the 10th, so the last seven days run from the 4th
    // to the 10th.
    clock.setWall(localSeconds(2024, 3, 10, 23, 59) * 1000);
    EXPECT_EQ(weeklyText(WeeklyEntryHelper::getWeeklyDateRange(2, 1)),
        "2024-03-04 00:00:00 .. 2024-03-10 23:59:59");
}

TEST(WeeklyEntryRange, CalendarDaysAcrossAClockChangeInBerlin)
{
    ScopedTimeZone zone("Europe/Berlin");
    // Clocks go from 02:00 to 03:00 on Sunday 31 March 2024; now is Wednesday just after midnight.
    FakeClock clock(localSeconds(2024, 4, 3, 0, 30) * 1000);
    // Going back three days from Wednesday 00:30 as 72 hours would land on Saturday the 30th at
    // 23:30, because the Sunday has only 23 hours. The start has to be found by counting dates.
    EXPECT_EQ(weeklyText(WeeklyEntryHelper::getWeeklyDateRange(1, 7)),
        "2024-03-31 00:00:00 .. 2024-04-06 23:59:59");
    EXPECT_EQ(weeklyText(WeeklyEntryHelper::getWeeklyDateRange(1, 6)),
        "2024-03-30 00:00:00 .. 2024-04-05 23:59:59");
    EXPECT_EQ(weeklyText(WeeklyEntryHelper::getWeeklyDateRange(2, 1)),
        "2024-03-28 00:00:00 .. 2024-04-03 23:59:59");

    // One bar per calendar day, each on its own date, the short Sunday included.
    RangeBillListDay list(false);
    list.refresh({ weeklyBill(1, 0, 10, localSeconds(2024, 3, 30, 23, 30)),
        weeklyBill(2, 0, 4, localSeconds(2024, 3, 31, 23, 30)),
        weeklyBill(3, 0, 1, localSeconds(2024, 4, 1, 0, 10)) });
    // The bill of 1 April at 00:10 is only 47 hours and 10 minutes after the start on 30 March.
    // Dividing by 24 hours would put it into the Sunday bar, so bills have to be matched by date.
    const QList<WeeklyChartPoint> points = WeeklyEntryHelper::processData(1, list, 6);
    EXPECT_EQ(weeklyValues(points), QList<double>({ 10, 4, 1, 0, 0, 0, 0 }));
    // The day of a point is its weekday, not its position: the second bar of a week from Saturday
    // is Sunday, 7, and the last is Friday, 5.
    EXPECT_EQ(points[1].day, 7);
    EXPECT_EQ(points[6].day, 5);
}

TEST(WeeklyEntryRange, AWeekEndingWhereClocksFallBackAtMidnightKeepsItsLastHour)
{
    // In Sao Paulo the clocks went back from 00:00 on 17 February 2019 to 23:00 on Saturday the
    // 16th, which thus ran to 03:00 UTC (zoneinfo: 1550372399 its last second; 1550370600 the
    // second 23:30).
    ScopedTimeZone zone("America/Sao_Paulo");
    FakeClock clock(1550066400 * 1000LL); // Wednesday 13 February, noon
    const auto [start, end] = WeeklyEntryHelper::rangeInSeconds(1, 7);
    EXPECT_EQ(start, 1549764000); // Sunday 10 February 00:00
    // The range holds 608400 seconds, one hour more than seven days of 86400. An end found by
    // adding seven such days to the start would lose that repeated hour.
    EXPECT_EQ(end, 1550372399);
    EXPECT_EQ(WeeklyEntryHelper::rangeInSeconds(2, 1).second, 1550109599); // today's last second
    // A bill saved in that hour joins the card; one a second after the range does not.
    WeeklyEntryData data(1, kWeeklyBook, 7);
    // Starts from an empty list, so that the two calls below are decided by the time of the bill
    // alone. The second bill is one second past the end of the range.
    data.refresh({});
    EXPECT_TRUE(data.add(weeklyBill(1, 0, 5, 1550370600), kWeeklyBook));
    EXPECT_FALSE(data.add(weeklyBill(2, 0, 5, 1550372400), kWeeklyBook));
}

TEST(WeeklyEntryPoints, FiguresPerCodeAndEmptyDays)
{
    FakeClock clock(localSeconds(2024, 3, 13, 15, 30) * 1000);
    RangeBillListDay list(false);
    list.refresh({ weeklyBill(1, 0, 30, localSeconds(2024, 3, 11, 9)),
        weeklyBill(2, 1, 100, localSeconds(2024, 3, 11, 10)),
        weeklyBill(3, 0, 20, localSeconds(2024, 3, 13, 8)) });
    // The same bills give a different figure per code: 1 sums the spending, 12 the income, and 13
    // takes income minus spending. Monday therefore shows 30, 100 and 70, and Wednesday, with
    // spending only, shows -20 in the balance.
    EXPECT_EQ(weeklyValues(WeeklyEntryHelper::processData(1, list, 1)),
        QList<double>({ 30, 0, 20, 0, 0, 0, 0 }));
    EXPECT_EQ(weeklyValues(WeeklyEntryHelper::processData(12, list, 1)),
        QList<double>({ 100, 0, 0, 0, 0, 0, 0 }));
    const QList<WeeklyChartPoint> balance = WeeklyEntryHelper::processData(13, list, 1);
    EXPECT_EQ(weeklyValues(balance), QList<double>({ 70, 0, -20, 0, 0, 0, 0 }));
    EXPECT_EQ(balance[0], (WeeklyChartPoint { 0, "balance", 70, 1 }));
    EXPECT_EQ(balance[6].day, 7);
    // Last 7 days end today.
    EXPECT_EQ(weeklyValues(WeeklyEntryHelper::processData(2, list, 1)),
        QList<double>({ 0, 0, 0, 0, 30, 0, 20 }));
    // A code without a figure gives no points at all, not seven zeros.
    EXPECT_TRUE(WeeklyEntryHelper::processData(14, list, 1).isEmpty());
    EXPECT_TRUE(WeeklyEntryHelper::processData(-1, list, 1).isEmpty());
}

class WeeklyEntryLoadTest : public DaoTest
{
protected:
    // Loads with Monday as the first weekday, which the dates in the tests below rely on.
    std::optional<WeeklyEntryData> load(
        int code, qint64 book = kWeeklyBook, QString user = kWeeklyUser)
    {
        return WeeklyEntryHelper::loadData(code, book, user, 1, dbp());
    }

    TempSettings settings;
    FakeClock clock { localSeconds(2024, 3, 13, 15, 30) * 1000 };
};

TEST_F(WeeklyEntryLoadTest, LoadsTheBooksBillsOfTheRangeAndPatchesThem)
{
    const qint64 monday = localSeconds(2024, 3, 11, 0, 0);
    const qint64 sunday = localSeconds(2024, 3, 17, 23, 59, 59);
    // Bills 1 and 2 lie on the first and the last second of the week, 3 and 4 one second outside
    // it, and 5 is inside it but in book 6.
    BillDao(dbp()).saveAll({ weeklyBill(1, 0, 10, monday), weeklyBill(2, 0, 5, sunday),
        weeklyBill(3, 0, 7, monday - 1), weeklyBill(4, 0, 9, sunday + 1),
        weeklyBill(5, 0, 3, monday + 60, 6) });
    std::optional<WeeklyEntryData> data = load(1);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->dayList->bills().size(), 2)
        << "both ends in, the seconds beyond and other books out";
    EXPECT_EQ(weeklyValues(data->chartData), QList<double>({ 10, 0, 0, 0, 0, 0, 5 }));
    // The code of a hidden card gives no data, as opposed to data with an empty chart.
    EXPECT_FALSE(load(-1));

    // Patches: another book and times beyond the range are not taken.
    EXPECT_FALSE(data->add(weeklyBill(6, 0, 1, monday + 10, 6), kWeeklyBook));
    EXPECT_FALSE(data->add(weeklyBill(7, 0, 1, sunday + 1), kWeeklyBook));
    EXPECT_TRUE(data->add(weeklyBill(8, 0, 2, localSeconds(2024, 3, 13, 9)), kWeeklyBook));
    // True means that the bill belongs on the card, not that it is new. The second call replaces
    // the bill with the same id.
    EXPECT_TRUE(data->add(weeklyBill(8, 0, 2, localSeconds(2024, 3, 13, 9)), kWeeklyBook));
    EXPECT_EQ(weeklyValues(data->chartData), QList<double>({ 10, 0, 2, 0, 0, 0, 5 }))
        << "a bill added twice counts once";
    // An edit that moves a bill out of the range removes it; one that moves in takes it.
    EXPECT_TRUE(data->update(weeklyBill(1, 0, 10, monday - 3600), kWeeklyBook));
    // Bill 4 was outside the range at loading and moves to an hour before its end, so update() has
    // to take in bills it does not hold yet. Bill 9 is neither held nor in the range, so nothing
    // changes and the answer is false. With bill 2 gone to book 6, Sunday is left with 9.
    EXPECT_TRUE(data->update(weeklyBill(4, 0, 9, sunday - 3600), kWeeklyBook));
    EXPECT_FALSE(data->update(weeklyBill(9, 0, 9, sunday + 10), kWeeklyBook));
    EXPECT_TRUE(data->update(weeklyBill(2, 0, 5, sunday, 6), kWeeklyBook))
        << "moved to another book";
    EXPECT_EQ(weeklyValues(data->chartData), QList<double>({ 0, 0, 2, 0, 0, 0, 9 }));
    // The time passed is 0, far outside the range, and the bill is still removed, so remove() must
    // not check the range. The second call finds nothing left and returns false.
    EXPECT_TRUE(data->remove(weeklyBill(8, 0, 2, 0)));
    EXPECT_FALSE(data->remove(weeklyBill(8, 0, 2, 0)));
    EXPECT_EQ(data->dayList->totalStat().totalSpend(), 9);

    // Patched data equal a reload of the same rows.
    BillDao(dbp()).saveAll({ weeklyBill(1, 0, 10, monday - 3600),
        weeklyBill(4, 0, 9, sunday - 3600), weeklyBill(2, 0, 5, sunday, 6) });
    // Bill 8 was never saved to the database and has been removed from the patched data, so
    // neither side has it.
    EXPECT_EQ(load(1)->chartData, data->chartData);
}

TEST_F(WeeklyEntryLoadTest, TheDefaultBookOfNobodyHoldsOnlyBillsWithoutAUser)
{
    const qint64 today = localSeconds(2024, 3, 13, 9);
    Bill mine = weeklyBill(1, 0, 4, today, -1);
    mine.userid = QStringLiteral("");
    // Both bills are in the same book on the same day, so a query that left out the user would
    // give 10 instead of 4.
    BillDao(dbp()).saveAll({ mine, weeklyBill(2, 0, 6, today, -1) });
    EXPECT_EQ(
        weeklyValues(load(2, -1, QString())->chartData), QList<double>({ 0, 0, 0, 0, 0, 0, 4 }));
}

TEST(WeeklyEntryParams, StoredCodeWhileThePeriodHoldsTodayElseHidden)
{
    TempSettings settings;
    FakeClock clock(localSeconds(2024, 3, 13, 15, 30) * 1000);
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(kWeeklyBook), 1) << "absent means 1";
    // Stored for this book only; book 6 still answers with the default 1.
    WeeklyEntryHelper::setWeeklyEntry(kWeeklyBook, 23);
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(kWeeklyBook), 23);
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(6), 1) << "per book";

    const auto params = [](const DateFilter &period, const BookConfig *config = nullptr) {
        return WeeklyEntryHelper::paramsForPeriod(period, config, kWeeklyBook);
    };
    EXPECT_EQ(params(DateFilter::newMonthFilter(2024, 3)), (WeeklyEntryStatParams { 23, 0 }));
    EXPECT_EQ(params(DateFilter::newMonthFilter(2024, 2)).type, -1) << "last month hides it";
    EXPECT_EQ(params(DateFilter::newYearFilter(2024)).type, 23);
    EXPECT_EQ(params(DateFilter()).type, 23) << "all time holds today";
    // A book month from the 20th: the month "March" runs 20 March .. 19 April.
    BookConfig custom;
    custom.setRangeValue(QStringLiteral("m20"));
    // 13 March comes before the 20th, so it belongs to the book month "February", which runs from
    // 20 February to 19 March. That is why February shows the card here and March hides it, the
    // reverse of the calendar months above.
    EXPECT_EQ(params(DateFilter::newMonthFilter(2024, 3), &custom).type, -1);
    EXPECT_EQ(params(DateFilter::newMonthFilter(2024, 2), &custom).type, 23);
}

TEST(WeeklyEntrySettingState, CodesBothWays)
{
    // The first number of a state is the range, 1 for the week and 2 for the last seven days, and
    // the second is the figure. Code 12 becomes { 1, 1 } and code 23 becomes { 2, 2 }. Both -1 and
    // a code that is not known, such as 7, become { 0, 0 }.
    const std::pair<int, WeeklyEntrySettingState> codes[] = { { 1, { 1, 0 } }, { 12, { 1, 1 } },
        { 13, { 1, 2 } }, { 14, { 1, 3 } }, { 2, { 2, 0 } }, { 22, { 2, 1 } }, { 23, { 2, 2 } },
        { 24, { 2, 3 } }, { -1, { 0, 0 } }, { 7, { 0, 0 } } };
    for (const auto &[code, state] : codes)
        EXPECT_EQ(WeeklyEntrySettingState::fromCode(code), state) << code;
    // Codes 14 and 24 are missing here on purpose: they can be read into a state, but the state
    // turns back into -1.
    for (const int code : { 1, 12, 13, 2, 22, 23 })
        EXPECT_EQ(WeeklyEntrySettingState::fromCode(code).toCode(), code);
    // Without a range the result is -1, even when a figure is still selected.
    EXPECT_EQ((WeeklyEntrySettingState { 0, 2 }).toCode(), -1);
    EXPECT_EQ((WeeklyEntrySettingState { 1, 3 }).toCode(), -1)
        << "expense and income has no choice";
    EXPECT_EQ((WeeklyEntrySettingState { 2, 3 }).toCode(), -1);
}

} // namespace

namespace {

TEST(WeeklyEntryParams, FollowTheHomePeriod)
{
    TempSettings settings;
    FakeClock clock(localSeconds(2024, 3, 13, 15, 30) * 1000);
    DateFilter period = DateFilter::newMonthFilter(2024, 2);
    // The provider asks this callback for the period, so the test can change the local variable
    // and have it read again.
    HomeTimeProvider homeTime([&period] { return period; });
    // Declared after the home time and therefore destroyed before it.
    QObject context;
    // Following also sets the parameters at once: the next check passes before any change of the
    // period has been announced.
    WeeklyEntryHelper::followHomePeriod(homeTime, &context);
    EXPECT_EQ(weeklyEntryParamProvider().get().type, -1) << "last month hides the card";
    period = DateFilter::newMonthFilter(2024, 3);
    // Assigning the variable tells nobody. This call makes the home time read it again and pass
    // the change on to the card, which then shows code 1 because nothing is stored for the book.
    homeTime.resetMonth();
    EXPECT_EQ(weeklyEntryParamProvider().get(), (WeeklyEntryStatParams { 1, 0 }));
}

} // namespace
