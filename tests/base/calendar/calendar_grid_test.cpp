#include "base/calendar/calendar_grid.h"
#include "base/calendar/lunar_day.h"

#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

struct GridCase
{
    const char *name;
    int year;
    int month;
    int weekStart;
    int offset;
    int rows;
};

TEST(CalendarGrid, OffsetAndRowsFollowTheFirstDayOfTheWeek)
{
    const GridCase cases[] = {
        // 1 December 2024 is a Sunday: the last column with Monday first.
        { "December 2024, Monday first", 2024, 12, 1, 6, 6 },
        { "December 2024, Sunday first", 2024, 12, 7, 0, 5 },
        { "December 2024, Saturday first", 2024, 12, 6, 1, 5 },
        // 1 February 2026 is a Sunday: 28 days fill four rows exactly.
        { "February 2026, Sunday first", 2026, 2, 7, 0, 4 },
        { "February 2026, Monday first", 2026, 2, 1, 6, 5 },
        // 1 March 2025 is a Saturday.
        { "March 2025, Saturday first", 2025, 3, 6, 0, 5 },
        { "March 2025, Monday first", 2025, 3, 1, 5, 6 },
        { "March 2025, Sunday first", 2025, 3, 7, 6, 6 },
        // A leap February whose 1st is a Thursday.
        { "February 2024, Monday first", 2024, 2, 1, 3, 5 },
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalendarGrid::monthOffset(c.year, c.month, c.weekStart), c.offset);
        EXPECT_EQ(CalendarGrid::maxRowsInCalendar(c.year, c.month, c.weekStart), c.rows);
        // The 1st sits at the offset, the last day in the last row.
        EXPECT_EQ(CalendarGrid::posInCalendar(QDate(c.year, c.month, 1), c.weekStart),
            std::make_pair(0, c.offset));
        const QDate last(c.year, c.month, QDate(c.year, c.month, 1).daysInMonth());
        EXPECT_EQ(CalendarGrid::posInCalendar(last, c.weekStart).first, c.rows - 1);
    }
    // Every day of December 2024 (Monday first) lies in its own weekday's column.
    for (int day = 1; day <= 31; ++day) {
        const QDate date(2024, 12, day);
        EXPECT_EQ(CalendarGrid::posInCalendar(date, 1).second, date.dayOfWeek() - 1) << day;
    }
}

TEST(CalendarGrid, WeekStartValuesRoundTrip)
{
    EXPECT_EQ(CalendarGrid::weekStartOfValue(QStringLiteral("sun")), 7);
    EXPECT_EQ(CalendarGrid::weekStartOfValue(QStringLiteral("sat")), 6);
    EXPECT_EQ(CalendarGrid::weekStartOfValue(QStringLiteral("mon")), 1);
    EXPECT_EQ(CalendarGrid::weekStartOfValue(QStringLiteral("tue")), 1);
    EXPECT_EQ(CalendarGrid::valueOfWeekStart(7), QStringLiteral("sun"));
    EXPECT_EQ(CalendarGrid::valueOfWeekStart(6), QStringLiteral("sat"));
    EXPECT_EQ(CalendarGrid::valueOfWeekStart(1), QStringLiteral("mon"));
    EXPECT_EQ(CalendarGrid::valueOfWeekStart(3), QStringLiteral("mon"));
}

TEST(CalendarGrid, InitialFocusKeepsTodaysDayNumberWhenTheMonthHasIt)
{
    const QDateTime on30th(QDate(2024, 1, 30), QTime(15, 20, 5));
    const QDateTime on31st(QDate(2024, 1, 31), QTime(15, 20, 5));
    // February has no 30th: its 1st, at midnight.
    EXPECT_EQ(CalendarGrid::initialFocusedDay(2024, 2, on30th),
        QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(CalendarGrid::initialFocusedDay(2024, 3, on31st),
        QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    EXPECT_EQ(CalendarGrid::initialFocusedDay(2024, 4, on30th),
        QDateTime(QDate(2024, 4, 30), QTime(0, 0)));
    // Opened through the link (no year and month): now.
    EXPECT_EQ(CalendarGrid::initialFocusedDay(0, 0, on30th), on30th);
    EXPECT_EQ(CalendarGrid::initialFocusedDay(2024, 0, on30th), on30th);

    // Choosing February in the period bar from 31 January: 1 February at the present time.
    EXPECT_EQ(CalendarGrid::dayInMonth(2024, 2, on31st, on30th),
        QDateTime(QDate(2024, 2, 1), QTime(15, 20, 5)));
    EXPECT_EQ(CalendarGrid::dayInMonth(2024, 3, QDateTime(QDate(2024, 2, 29), QTime(0, 0)), on30th),
        QDateTime(QDate(2024, 3, 29), QTime(15, 20, 5)));
    EXPECT_EQ(CalendarGrid::schemaKey(QDate(2024, 3, 5)), QStringLiteral("2024-3-5"));
}

struct LunarCase
{
    QDate date;
    const char16_t *name;
    bool leap;
};

TEST(LunarDay, NamesKnownDatesInEveryZone)
{
    const LunarCase cases[] = {
        { QDate(2024, 2, 10), u"初一", false }, // the new year of 2024
        { QDate(2025, 1, 29), u"初一", false }, // the new year of 2025
        { QDate(2024, 9, 17), u"十五", false }, // mid-autumn 2024
        { QDate(2024, 2, 9), u"三十", false }, // the last day of a 30-day month
        { QDate(2024, 2, 29), u"二十", false },
        { QDate(2025, 7, 25), u"初一", true }, // the first day of the leap sixth month of 2025
        { QDate(2025, 8, 22), u"廿九", true }, // its last day
        { QDate(2025, 8, 23), u"初一", false }, // the seventh month after it
        { QDate(2023, 3, 22), u"初一", true }, // the leap second month of 2023
    };
    // The lunar day is that of the local date, whatever the zone.
    for (const char *zone : { "Asia/Shanghai", "America/Los_Angeles", "Pacific/Kiritimati" }) {
        ScopedTimeZone tz(zone);
        for (const LunarCase &c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(
                LunarDay::dayName(LunarDay::lunarDayNumber(c.date)), QString::fromUtf16(c.name));
            EXPECT_EQ(LunarDay::isLeapMonth(c.date), c.leap);
        }
    }
}

TEST(LunarDay, NamesFollowTheTableAndCoverTheWholeMonth)
{
    EXPECT_EQ(LunarDay::dayName(0), QString());
    EXPECT_EQ(LunarDay::dayName(31), QString());
    EXPECT_EQ(LunarDay::dayName(-1), QString());
    EXPECT_EQ(LunarDay::dayName(10), QStringLiteral("初十"));
    EXPECT_EQ(LunarDay::dayName(11), QStringLiteral("十一"));
    EXPECT_EQ(LunarDay::dayName(21), QStringLiteral("廿一"));
    EXPECT_EQ(LunarDay::lunarDayNumber(QDate()), 0);

    const QMap<int, QString> february = LunarDay::namesOfMonth(2024, 2);
    ASSERT_EQ(february.size(), 29);
    EXPECT_EQ(february.firstKey(), 1);
    EXPECT_EQ(february.value(9), QStringLiteral("三十"));
    EXPECT_EQ(february.value(10), QStringLiteral("初一"));
    EXPECT_EQ(february.value(24), QStringLiteral("十五"));
}

} // namespace
