// Weeks against values worked out independently: week_reference.py lays out month grids with
// Python's calendar and finds the week of a day, and its bounds, with datetime and zoneinfo
// around clock changes and year ends, at test time.

#include "base/calendar/calendar_grid.h"
#include "base/home/weekly_entry_helper.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/date_utils.h"

#include "support/fake_clock.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList weekReferenceLines()
{
    static const QStringList all
        = runReferenceScript(QStringLiteral("tests/base/calendar/week_reference.py"))
              .value_or(QStringList());
    return all;
}

} // namespace

// "grid YEAR MONTH WEEKSTART OFFSET ROWS R1:C1 ... RN:CN".
TEST(WeekReference, MonthGridsLayDaysOutAsTheCalendarModuleDoes)
{
    int seen = 0;
    for (const QString &line : weekReferenceLines()) {
        const QStringList f = line.split(u' ');
        if (f[0] != u"grid")
            continue;
        ++seen;
        const int year = f[1].toInt();
        const int month = f[2].toInt();
        const int weekStart = f[3].toInt();
        const std::string name = line.section(u' ', 1, 3).toStdString();
        const int days = QDate(year, month, 1).daysInMonth();
        ASSERT_EQ(f.size(), 6 + days) << name;
        EXPECT_EQ(CalendarGrid::monthOffset(year, month, weekStart), f[4].toInt()) << name;
        EXPECT_EQ(CalendarGrid::maxRowsInCalendar(year, month, weekStart), f[5].toInt()) << name;
        for (int day = 1; day <= days; ++day) {
            const auto [row, column]
                = CalendarGrid::posInCalendar(QDate(year, month, day), weekStart);
            EXPECT_EQ(QString::number(row) + u':' + QString::number(column), f[5 + day])
                << name << ", day " << day;
        }
    }
    EXPECT_GE(seen, 150);
}

// "week NOW WEEKSTART FIRST LAST WEEK_START WEEK_END DAYS7_START DAYS7_END WEEKDAYS
// DAYS7_WEEKDAYS" under the "zone NAME" line before it: the start of the week on the clock's day,
// and the weekly card's two ranges with their bars.
TEST(WeekReference, TheWeekOfADayAndItsBoundsAcrossClockChangesAndYearEnds)
{
    std::unique_ptr<ScopedTimeZone> zone;
    FakeClock clock;
    int seen = 0;
    for (const QString &line : weekReferenceLines()) {
        const QStringList f = line.split(u' ');
        if (f[0] == u"zone") {
            zone.reset();
            zone = std::make_unique<ScopedTimeZone>(f[1].toUtf8());
            continue;
        }
        if (f[0] != u"week")
            continue;
        ASSERT_TRUE(zone) << line.toStdString();
        ASSERT_EQ(f.size(), 11) << line.toStdString();
        ++seen;
        const std::string name = line.section(u' ', 1, 2).toStdString();
        clock.setWall(f[1].toLongLong() * 1000);
        const int weekStart = f[2].toInt();
        const QDateTime first = getStartOfWeek(weekStart);
        EXPECT_EQ(first.date().toString(Qt::ISODate), f[3]) << name << ": first day";
        EXPECT_EQ(getEndOfWeek(first).date().toString(Qt::ISODate), f[4]) << name << ": last day";
        const auto week = WeeklyEntryHelper::rangeInSeconds(1, weekStart);
        EXPECT_EQ(week.first, f[5].toLongLong()) << name << ": week start";
        EXPECT_EQ(week.second, f[6].toLongLong()) << name << ": week end";
        const auto days7 = WeeklyEntryHelper::rangeInSeconds(2, weekStart);
        EXPECT_EQ(days7.first, f[7].toLongLong()) << name << ": 7 days start";
        EXPECT_EQ(days7.second, f[8].toLongLong()) << name << ": 7 days end";
        // The chart's bars, one per day of each range in order (expense of this week and of
        // the last 7 days), carry the days' weekdays.
        for (const auto &[code, expected] : { std::pair { 1, f[9] }, std::pair { 2, f[10] } }) {
            QStringList shown;
            int index = 0;
            for (const WeeklyChartPoint &point :
                WeeklyEntryHelper::processData(code, RangeBillListDay(), weekStart)) {
                EXPECT_EQ(point.index, index++) << name << ": code " << code;
                shown << QString::number(point.day);
            }
            EXPECT_EQ(shown.join(u','), expected) << name << ": weekdays of code " << code;
        }
    }
    EXPECT_GE(seen, 1000);
}
