/*
 * Checks how a date filter turns a month, a year, a range or no limit into a key, a text value and
 * a first and last second. Periods relative to today read the clock, so those tests install a fake
 * one and set it before building the filters. Bounds are in local time, and one test fixes the
 * time zone to cover days of 23 and 25 hours. The last test joins several filters into one JSON
 * text of parameters.
 */
#include "base/records/filter/date_filter.h"

#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

// Interpreted in the time zone in force at the time of the call, so a test that changes the zone
// has to do so first.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

DateFilter range(const QDateTime &start, const QDateTime &end)
{
    DateFilter filter;
    filter.setTimeRangeFilter(start, end);
    return filter;
}

} // namespace

TEST(DateFilter, KindsKeysValuesAndBounds)
{
    FakeClock clock;
    clock.setWall(local(2024, 6, 15, 12));
    struct Case
    {
        const char *name;
        DateFilter filter;
        DateFilter::Kind kind;
        const char *key;
        QString value;
        qint64 start;
        qint64 end;
    };
    // Both bounds belong to the period: March ends at 23:59:59 on the 31st, not at midnight on 1
    // April.
    const qint64 marStart = localSeconds(2024, 3, 1);
    const qint64 marEnd = localSeconds(2024, 3, 31, 23, 59, 59);
    // The month is written without a leading zero, as in "2024,3", while a range is written as its
    // two bounds in seconds. An incomplete range has the same key and value as no limit, yet keeps
    // its start bound, so only the kind tells the two apart.
    const std::vector<Case> cases = {
        { "month", DateFilter::create(2024, 3), DateFilter::Kind::Month, "month",
            QStringLiteral("2024,3"), marStart, marEnd },
        { "December", DateFilter::create(2024, 12), DateFilter::Kind::Month, "month",
            QStringLiteral("2024,12"), localSeconds(2024, 12, 1),
            localSeconds(2024, 12, 31, 23, 59, 59) },
        { "leap February", DateFilter::create(2024, 2), DateFilter::Kind::Month, "month",
            QStringLiteral("2024,2"), localSeconds(2024, 2, 1),
            localSeconds(2024, 2, 29, 23, 59, 59) },
        { "year", DateFilter::newYearFilter(2024), DateFilter::Kind::Year, "year",
            QStringLiteral("2024"), localSeconds(2024, 1, 1),
            localSeconds(2024, 12, 31, 23, 59, 59) },
        { "range, times of day ignored", range(local(2024, 3, 1, 15, 30), local(2024, 3, 31, 8, 0)),
            DateFilter::Kind::Range, "date", QStringLiteral("%1,%2").arg(marStart).arg(marEnd),
            marStart, marEnd },
        { "all", DateFilter(), DateFilter::Kind::All, "date", QStringLiteral("-1"), 0,
            clock.wallMs() / 100 - 1 },
        { "incomplete", DateFilter().setTimeRangeFilter(local(2024, 3, 1, 15, 30), std::nullopt),
            DateFilter::Kind::Incomplete, "date", QStringLiteral("-1"), marStart,
            clock.wallMs() / 100 - 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.kind(), c.kind);
        EXPECT_EQ(c.filter.getKey(), QString::fromLatin1(c.key));
        EXPECT_EQ(c.filter.getValue(), c.value);
        EXPECT_EQ(c.filter.getStartDayInSec(), c.start);
        EXPECT_EQ(c.filter.getEndDayInSec(), c.end);
    }

    DateFilter day;
    // Any second of the day may be given. The bounds and the value come from the whole day, so a
    // time of 17:45:03 and midnight yield the same filter value.
    day.setSingleDayFilter(localSeconds(2024, 3, 9, 17, 45, 3));
    DateFilter midnight;
    midnight.setSingleDayFilter(localSeconds(2024, 3, 9));
    EXPECT_EQ(day.getStartDayInSec(), localSeconds(2024, 3, 9));
    EXPECT_EQ(day.getEndDayInSec(), localSeconds(2024, 3, 9, 23, 59, 59));
    EXPECT_EQ(day.getValue(), midnight.getValue());
}

TEST(DateFilter, BoundsOnDaylightSavingDays)
{
    // Set before any local time is worked out, since the expected seconds depend on the zone as
    // much as the filter does.
    ScopedTimeZone zone("America/New_York");
    // 10 March 2024 has 23 hours, 3 November 2024 has 25.
    DateFilter spring;
    spring.setSingleDayFilter(localSeconds(2024, 3, 10, 12));
    // The end is the last second inside the day, so 1 is added to get the length.
    EXPECT_EQ(spring.getEndDayInSec() - spring.getStartDayInSec() + 1, 23 * 3600);
    EXPECT_EQ(spring.getEndDayInSec(), localSeconds(2024, 3, 10, 23, 59, 59));

    const DateFilter autumn = range(local(2024, 11, 1, 9), local(2024, 11, 3, 9));
    EXPECT_EQ(autumn.getStartDayInSec(), localSeconds(2024, 11, 1));
    // The last second of 3 November, not an hour before it.
    EXPECT_EQ(autumn.getEndDayInSec(), localSeconds(2024, 11, 3, 23, 59, 59));
    // Two days of 24 hours and one of 25: adding a fixed 86400 seconds per day would end the range
    // an hour early.
    EXPECT_EQ(autumn.getEndDayInSec() - autumn.getStartDayInSec() + 1, 3 * 86400 + 3600);

    const DateFilter march = DateFilter::create(2024, 3);
    EXPECT_EQ(march.getEndDayInSec() - march.getStartDayInSec() + 1, 31 * 86400 - 3600);
    const DateFilter year = DateFilter::newYearFilter(2024);
    // The hour lost in March and the one regained in November cancel out, leaving the 366 full
    // days of a leap year.
    EXPECT_EQ(year.getEndDayInSec() - year.getStartDayInSec() + 1, 366 * 86400);
}

TEST(DateFilter, PeriodsRelativeToToday)
{
    FakeClock clock;
    struct Case
    {
        QDate today;
        int lastYear;
        int lastMonth;
    };
    // Every day of a month sees the same previous month, including the 29th to the 31st.
    for (const Case &c : { Case { QDate(2024, 3, 31), 2024, 2 },
             Case { QDate(2024, 3, 29), 2024, 2 }, Case { QDate(2024, 1, 1), 2023, 12 },
             Case { QDate(2024, 12, 31), 2024, 11 }, Case { QDate(2025, 1, 31), 2024, 12 } }) {
        SCOPED_TRACE(c.today.toString().toStdString());
        // Late in the evening, the date in UTC may already be the next day, so a filter that took
        // today from UTC would fail in zones west of it.
        clock.setWall(QDateTime(c.today, QTime(23, 30)));
        const DateFilter last = DateFilter::newLastMonthFilter();
        EXPECT_EQ(last.year(), c.lastYear);
        EXPECT_EQ(last.month(), c.lastMonth);
        EXPECT_TRUE(last.isLastMonth());
        // The month number alone is not enough; the same month a year earlier is not last month.
        EXPECT_FALSE(DateFilter::create(c.lastYear - 1, c.lastMonth).isLastMonth());
        const DateFilter now = DateFilter::newMonthFilter();
        EXPECT_TRUE(now.isThisMonth());
        // The current month counts only the days up to today, and the current year below only the
        // months up to this one. On 29 March 2024 that gives 29 and 3.
        EXPECT_EQ(now.getDayCountOfMonthFilter(), c.today.day());
        EXPECT_EQ(*DateFilter::convertLastDateFilter(now), last);
        EXPECT_TRUE(DateFilter::newYearFilter(c.today.year()).isThisYear());
        EXPECT_TRUE(DateFilter::newYearFilter(c.today.year() - 1).isLastYear());
        EXPECT_EQ(
            DateFilter::newYearFilter(c.today.year()).getMonthCountOfYearFilter(), c.today.month());
    }
    // The clock still stands at 31 January 2025 from the last case, so these periods are over and
    // count in full.
    EXPECT_EQ(DateFilter::create(2023, 2).getDayCountOfMonthFilter(), 28);
    EXPECT_EQ(DateFilter::create(2024, 12).getDayCountOfMonthFilter(), 31);
    EXPECT_EQ(DateFilter::newYearFilter(2020).getMonthCountOfYearFilter(), 12);
    EXPECT_EQ(DateFilter::newMonthFilter(2023, 7), DateFilter::create(2023, 7));

    // Going back from January crosses into the year before. A range or an unlimited filter has no
    // previous period and gives an empty result.
    EXPECT_EQ(*DateFilter::convertLastDateFilter(DateFilter::create(2024, 1)),
        DateFilter::create(2023, 12));
    EXPECT_EQ(*DateFilter::convertLastDateFilter(DateFilter::newYearFilter(2024)),
        DateFilter::newYearFilter(2023));
    EXPECT_FALSE(DateFilter::convertLastDateFilter(DateFilter()).has_value());
    EXPECT_FALSE(
        DateFilter::convertLastDateFilter(range(local(2024, 1, 1), local(2024, 1, 2))).has_value());
}

TEST(DateFilter, CopyAndThisTwoYears)
{
    FakeClock clock;
    clock.setWall(local(2024, 5, 2, 8));
    DateFilter two;
    two.convertThis2Year();
    EXPECT_TRUE(two.isThis2Year());
    EXPECT_EQ(*two.start(), local(2023, 1, 1));
    // The stored end is the start of 31 December, not its last second. The check compares times
    // too, so the same days ending at 23:59:59 do not count as this period.
    EXPECT_EQ(*two.end(), local(2024, 12, 31));
    EXPECT_FALSE(range(local(2023, 1, 1), local(2024, 12, 31, 23, 59, 59)).isThis2Year());

    DateFilter target = DateFilter::create(2022, 4);
    target.copy(two);
    EXPECT_EQ(target.kind(), DateFilter::Kind::Range);
    // Copying replaces the kind as a whole: the old year falls back to -1 here, and copying a year
    // filter next clears the range's start.
    EXPECT_EQ(target.year(), -1);
    target.copy(DateFilter::newYearFilter(2021));
    EXPECT_EQ(target, DateFilter::newYearFilter(2021));
    EXPECT_FALSE(target.start().has_value());
    DateFilter incomplete;
    incomplete.setTimeRangeFilter(local(2024, 1, 1), std::nullopt);
    // An incomplete range is ignored and the target keeps its year, whereas an unlimited filter
    // does overwrite it.
    target.copy(incomplete);
    EXPECT_EQ(target, DateFilter::newYearFilter(2021));
    target.copy(DateFilter());
    EXPECT_TRUE(target.isAll());
}

TEST(DateFilter, FilterParamsKeepOrderAndReplaceRepeatedKeys)
{
    const DateFilter march = DateFilter::create(2024, 3);
    const DateFilter year = DateFilter::newYearFilter(2023);
    const DateFilter december = DateFilter::create(2024, 12);
    const DateFilter all;
    // Null pointers are skipped, so a list holding nothing else still gives a valid, empty object.
    EXPECT_EQ(TextFilter::buildFilterParams({ nullptr }), QStringLiteral("{}"));
    EXPECT_EQ(
        TextFilter::buildFilterParams({ &december }), QStringLiteral(R"({"month":"2024,12"})"));
    EXPECT_EQ(TextFilter::buildFilterParams({ &march, nullptr, &year }),
        QStringLiteral(R"({"month":"2024,3","year":"2023"})"));
    // A repeated key keeps its first position but takes the later value: December replaces March,
    // yet month still stands before year.
    EXPECT_EQ(TextFilter::buildFilterParams({ &march, &year, &december, &all }),
        QStringLiteral(R"({"month":"2024,12","year":"2023","date":"-1"})"));
}
