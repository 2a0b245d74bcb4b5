/*
 * Checks the date helpers, which work on epoch seconds read in the local zone: texts, construction
 * from numbers, day and month bounds, week starts and tests relative to today. Expected instants
 * are mostly built with at(), so they depend on the zone in force when it is called. Unless a test
 * sets a ScopedTimeZone, that is the run's default of UTC+8. Tests that depend on the current day
 * set it with FakeClock.
 */
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include "base/utils/date_utils.h"

#include <gtest/gtest.h>

namespace {

// Epoch seconds of a local wall time, midnight when no time is given. Numbers out of range are
// passed on as they are, which the surplus test relies on.
qint64 at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return secondsOf(makeLocalDateTime(y, mo, d, h, mi, s));
}

} // namespace

TEST(DateUtils, TextsPadAndSeparate)
{
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    // Two digits is a minimum width: longer numbers are not cut.
    EXPECT_EQ(twoDigits(123), "123");
    EXPECT_EQ(fourDigits(987), "0987");
    EXPECT_EQ(fourDigits(5), "0005");
    EXPECT_EQ(fourDigits(2024), "2024");

    const qint64 t = at(2024, 3, 9, 8, 5, 1);
    EXPECT_EQ(time2Date(t), "2024-03-09");
    EXPECT_EQ(time2Date(t, "/"), "2024/03/09");
    // No separator given means the default dash, whereas an empty string is used as it is and
    // joins the digits.
    EXPECT_EQ(time2Date(t, std::nullopt), "2024-03-09");
    EXPECT_EQ(time2Date(t, QString()), "20240309") << "an empty separator is one";
    EXPECT_EQ(format2Date(localDateTime(t), QStringLiteral(".")), "2024.03.09");
    EXPECT_EQ(time2DateTime(t), "2024-03-09 08:05:01");
    EXPECT_EQ(time2DateTimeNoSecond(t), "2024-03-09 08:05");
    EXPECT_EQ(time2ShortDate(t), "03-09");
    EXPECT_EQ(format2Time(localDateTime(t)), "08:05");
    // Texts are local: the same instant is the previous day in New York.
    ScopedTimeZone zone("America/New_York");
    // t was fixed under UTC+8: 08:05:01 there is 00:05:01 UTC, which is 19:05:01 the evening
    // before at UTC-5.
    EXPECT_EQ(time2DateTime(t), "2024-03-08 19:05:01");
}

TEST(DateUtils, BuildingFromNumbersCarriesSurplus)
{
    // Surplus carries in both directions. Month 0 is December of the year before and month -1 the
    // November before that; day 0 is the last day of the previous month, so it gives 29 February
    // in 2024 but 28 in 2023.
    struct Case
    {
        int y, mo, d, h;
        const char *expected;
    } const cases[] = {
        { 2024, 13, 1, 0, "2025-01-01 00:00:00" },
        { 2024, 0, 15, 0, "2023-12-15 00:00:00" },
        { 2024, -1, 1, 0, "2023-11-01 00:00:00" },
        { 2024, 3, 0, 0, "2024-02-29 00:00:00" },
        { 2023, 3, 0, 0, "2023-02-28 00:00:00" },
        { 2024, 4, 31, 0, "2024-05-01 00:00:00" },
        { 2024, 12, 31, 24, "2025-01-01 00:00:00" },
        { 2024, 1, 1, -1, "2023-12-31 23:00:00" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(time2DateTime(at(c.y, c.mo, c.d, c.h)), c.expected) << c.expected;
}

TEST(DateUtils, MonthLengthsAndMembership)
{
    EXPECT_EQ(getLastDateOfMonth(2024, 2), 29);
    EXPECT_EQ(getLastDateOfMonth(2023, 2), 28);
    EXPECT_EQ(getLastDateOfMonth(2024, 12), 31);
    EXPECT_EQ(getLastDateOfMonth(2024, 4), 30);
    // A century year is a leap year only when 400 divides it, so 1900 has 28 days and 2000 has 29.
    EXPECT_EQ(getLastDateOfMonth(1900, 2), 28);
    EXPECT_EQ(getLastDateOfMonth(2000, 2), 29);

    // The result is a position, not a yes or no: -1 before the month, 0 inside it, 1 after it. A
    // plain truth test would therefore read it backwards.
    EXPECT_EQ(isInMonth(2024, 2, at(2024, 2, 1)), 0);
    EXPECT_EQ(isInMonth(2024, 2, at(2024, 2, 1) - 1), -1);
    EXPECT_EQ(isInMonth(2024, 2, at(2024, 2, 29, 23, 59, 59)), 0);
    EXPECT_EQ(isInMonth(2024, 2, at(2024, 3, 1)), 1);
    EXPECT_EQ(isInMonth(2024, 12, at(2024, 12, 31, 23, 59, 59)), 0);
    // December's upper bound lies in the next year.
    EXPECT_EQ(isInMonth(2024, 12, at(2025, 1, 1)), 1);
}

TEST(DateUtils, DayBoundsAcrossMonthEnds)
{
    // The last second of a month and the first of the next belong to different days.
    const qint64 lastSecond = at(2024, 1, 31, 23, 59, 59);
    EXPECT_EQ(getStartOfDay(lastSecond), at(2024, 1, 31));
    // The end of a day is its last second, not the next midnight, so a plain day spans 86399 s
    // between its bounds.
    EXPECT_EQ(getEndOfDay(lastSecond), lastSecond);
    EXPECT_EQ(getStartOfDay(lastSecond + 1), lastSecond + 1);
    EXPECT_EQ(getEndOfDay(at(2024, 2, 29, 12)) - getStartOfDay(at(2024, 2, 29, 12)), 86399);
    EXPECT_FALSE(isSameMonth(lastSecond, lastSecond + 1));
    EXPECT_FALSE(isSameDay(lastSecond, lastSecond + 1));
    EXPECT_TRUE(isSameYear(lastSecond, lastSecond + 1));
    EXPECT_FALSE(isSameYear(at(2024, 12, 31, 23, 59, 59), at(2025, 1, 1)));
    // Bounds are local: 16:30 UTC on 9 March is already 10 March in Shanghai.
    const qint64 utc1630 = 1710001800; // 2024-03-09 16:30:00 UTC
    EXPECT_EQ(time2Date(getStartOfDay(utc1630)), "2024-03-10");
    // An hour earlier it is 23:30 on 9 March in Shanghai; under UTC below, the same two instants
    // are 15:30 and 16:30 of one day.
    EXPECT_FALSE(isSameDay(utc1630, utc1630 - 3600));
    ScopedTimeZone zone("UTC");
    EXPECT_TRUE(isSameDay(utc1630, utc1630 - 3600));
}

TEST(DateUtils, DayBoundsOnDaylightSavingDays)
{
    ScopedTimeZone zone("America/New_York");
    // Spring forward on 10 March 2024: the day has 23 hours.
    const qint64 spring = at(2024, 3, 10, 12);
    EXPECT_EQ(time2DateTime(getStartOfDay(spring)), "2024-03-10 00:00:00");
    EXPECT_EQ(time2DateTime(getEndOfDay(spring)), "2024-03-10 23:59:59");
    EXPECT_EQ(getEndOfDay(spring) - getStartOfDay(spring), 86399 - 3600);
    // Fall back on 3 November 2024: 25 hours, and the repeated hour stays in the day.
    const qint64 fall = at(2024, 11, 3, 12);
    EXPECT_EQ(getEndOfDay(fall) - getStartOfDay(fall), 86399 + 3600);
    // Two hours after midnight the clock shows 01:00 for the second time, and that instant must
    // still find the same day start.
    EXPECT_EQ(getStartOfDay(getStartOfDay(fall) + 3600 * 2), getStartOfDay(fall));
    // A month that holds the change still ends at its last local second.
    EXPECT_EQ(isInMonth(2024, 3, at(2024, 3, 31, 23, 59, 59)), 0);
    EXPECT_EQ(isInMonth(2024, 3, at(2024, 4, 1)), 1);
    EXPECT_EQ(isInMonth(2024, 11, at(2024, 11, 1) - 1), -1);
    // 02:30 does not exist that day; read with the offset before the change (UTC-5) it is 07:30
    // UTC, shown as 03:30 at UTC-4.
    EXPECT_EQ(time2DateTime(at(2024, 3, 10, 2, 30)), "2024-03-10 03:30:00"); // skipped hour
}

TEST(DateUtils, DayStartWhereMidnightIsSkipped)
{
    // Chile moves its clocks from 00:00 to 01:00 on 8 September 2024.
    ScopedTimeZone zone("America/Santiago");
    const qint64 noon = at(2024, 9, 8, 12);
    EXPECT_EQ(time2Date(getStartOfDay(noon)), "2024-09-08");
    // The day starts at its first existing second, so callers cannot assume that a day start reads
    // 00:00.
    EXPECT_EQ(time2DateTime(getStartOfDay(noon)), "2024-09-08 01:00:00");
    EXPECT_EQ(isInMonth(2024, 9, getStartOfDay(noon)), 0);
}

TEST(DateUtils, WeekStartKeepsTheTimeOfDay)
{
    // at() gives seconds while FakeClock takes milliseconds.
    FakeClock clock(at(2024, 3, 13, 15, 30) * 1000); // a Wednesday
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(3))), "2024-03-13 15:30:00");
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(1))), "2024-03-11 15:30:00");
    // Weekdays run from 1 for Monday to 7 for Sunday, and the result is the latest such day not
    // after today. From Wednesday the 13th, Sunday is three days back, not four ahead.
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(7))), "2024-03-10 15:30:00");
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(6))), "2024-03-09 15:30:00");
    // 0 gives the same day as 1, Monday.
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(0))), "2024-03-11 15:30:00");
    const QDateTime monday = getStartOfWeek(1);
    // The end is six calendar days after the start it is given, with the same time of day, not the
    // last second of the week.
    EXPECT_EQ(time2DateTime(secondsOf(getEndOfWeek(monday))), "2024-03-17 15:30:00");
}

TEST(DateUtils, WeekStartAcrossADaylightSavingChange)
{
    ScopedTimeZone zone("America/New_York");
    // The zone has to be set first, because at() reads 15:30 in the zone of the moment.
    FakeClock clock(at(2024, 3, 13, 15, 30) * 1000);
    // Calendar days keep the time of day across the change (10 March); the day is right.
    const QDateTime saturday = getStartOfWeek(6);
    EXPECT_EQ(time2DateTime(secondsOf(saturday)), "2024-03-09 15:30:00");
    EXPECT_EQ(time2DateTime(getStartOfDay(secondsOf(saturday))), "2024-03-09 00:00:00");
    EXPECT_EQ(time2DateTime(secondsOf(getEndOfWeek(saturday))), "2024-03-15 15:30:00");
    // Just after midnight, steps of 86,400 s across the change skip Sunday 10 March
    // (Monday 00:30 less 24 h is Saturday 23:30) and land a week early.
    clock.setWall(at(2024, 3, 13, 0, 30) * 1000);
    EXPECT_EQ(time2DateTime(secondsOf(getStartOfWeek(7))), "2024-03-10 00:30:00");
}

TEST(DateUtils, TodayYesterdayAndTheDayBefore)
{
    // Ten past midnight on 1 March of a leap year puts yesterday across a month end, on 29
    // February.
    FakeClock clock(at(2024, 3, 1, 0, 10) * 1000);
    EXPECT_TRUE(isToday(at(2024, 3, 1)));
    EXPECT_TRUE(isToday(at(2024, 3, 1, 23, 59, 59)));
    EXPECT_FALSE(isToday(at(2024, 3, 2)));
    EXPECT_FALSE(isToday(at(2024, 2, 29, 23, 59, 59)));
    // This is 24 h 10 min ago and still yesterday: calendar days count, not elapsed hours.
    EXPECT_TRUE(isYesterday(at(2024, 2, 29, 0, 0, 0)));
    EXPECT_TRUE(isYesterday(at(2024, 2, 29, 23, 59, 59)));
    EXPECT_FALSE(isYesterday(at(2024, 3, 1)));
    EXPECT_TRUE(isTheDayBeforeYesterday(at(2024, 2, 28, 8)));
    EXPECT_FALSE(isTheDayBeforeYesterday(at(2024, 2, 29, 8)));
    EXPECT_TRUE(isSameDay2(localDateTime(at(2024, 3, 1, 1)), localDateTime(at(2024, 3, 1, 23))));
    // One second apart, but on either side of midnight.
    EXPECT_FALSE(isSameDay2(localDateTime(at(2024, 3, 1)), localDateTime(at(2024, 3, 1) - 1)));
}
