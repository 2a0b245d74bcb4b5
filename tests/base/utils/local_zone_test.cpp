#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include "support/scoped_time_zone.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Qt's own local-time conversions, as the date routines made them before the zone was kept.
LocalZone::Wall qtWall(qint64 seconds)
{
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
    return { dt.date(), dt.time().msecsSinceStartOfDay() / 1000 };
}

qint64 qtSeconds(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() / 1000;
}

// Whether a local wall time is met exactly once. Qt's answer for one that a change skips or
// repeats depends on the C library's guess from its previous call, so those are not compared.
bool metOnce(const QDate &date, int secondOfDay)
{
    const qint64 local = (date.toJulianDay() - 2440588) * 86400 + secondOfDay;
    int met = 0;
    qint64 first = 0;
    for (const qint64 side : { -2 * 86400, 2 * 86400 }) {
        const int offset
            = QDateTime::fromMSecsSinceEpoch((local + side) * 1000, Qt::LocalTime).offsetFromUtc();
        const qint64 t = local - offset;
        const LocalZone::Wall wall = qtWall(t);
        if (wall.date == date && wall.secondOfDay == secondOfDay && (met == 0 || t != first)) {
            first = t;
            ++met;
        }
    }
    return met == 1;
}

// Every few minutes from `from` to `to` (both ways, so the kept stretch is left from either
// side): the kept zone's date and time of day equal Qt's, and so do the day bounds and the way
// back from a wall time wherever that wall time is met once.
void expectSameAsQt(qint64 from, qint64 to, const char *zone)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (qint64 i = 0; i <= (to - from) / 421; ++i) {
            const qint64 t = pass == 0 ? from + i * 421 : to - i * 421;
            const LocalZone::Wall kept = LocalZone::wallOf(t);
            const LocalZone::Wall qt = qtWall(t);
            ASSERT_EQ(kept.date, qt.date) << zone << " " << t;
            ASSERT_EQ(kept.secondOfDay, qt.secondOfDay) << zone << " " << t;
            if (metOnce(qt.date, 0)) {
                ASSERT_EQ(getStartOfDay(t), qtSeconds(qt.date, QTime(0, 0, 0))) << zone << " " << t;
            }
            if (metOnce(qt.date, 86399)) {
                ASSERT_EQ(getEndOfDay(t), qtSeconds(qt.date, QTime(23, 59, 59)))
                    << zone << " " << t;
            }
            if (metOnce(qt.date, qt.secondOfDay)) {
                ASSERT_EQ(LocalZone::secondsOfWall(qt.date, qt.secondOfDay), t) << zone << " " << t;
            }
        }
    }
}

// Three days either side of every change of offset of `year` in the process's zone, and a
// quiet week in the middle of the year.
void expectSameAsQtAroundChanges(int year, const char *zone)
{
    const QTimeZone tz = QTimeZone::systemTimeZone();
    const QDateTime first(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData &change : tz.transitions(first, last)) {
        const qint64 at = change.atUtc.toSecsSinceEpoch();
        expectSameAsQt(at - 3 * 86400, at + 3 * 86400, zone);
    }
    const qint64 mid = QDateTime(QDate(year, 6, 10), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    expectSameAsQt(mid, mid + 7 * 86400, zone);
}

} // namespace

TEST(LocalZone, EqualsQtLocalTimeAcrossDaylightSavingChanges)
{
    struct Case
    {
        const char *zone;
        int year;
    } const cases[] = {
        { "Asia/Shanghai", 2024 }, // the tests' zone, no changes
        { "America/New_York", 2024 }, // 02:00 skipped in March, 01:00 repeated in November
        { "Europe/Berlin", 2024 },
        { "America/Sao_Paulo", 2018 }, // midnight skipped in November, repeated in February
        { "Australia/Lord_Howe", 2024 }, // half-hour changes
        { "Pacific/Apia", 2011 }, // 30 December skipped entirely
        { "Asia/Kolkata", 2024 },
    };
    for (const Case &c : cases) {
        ScopedTimeZone zone(c.zone);
        expectSameAsQtAroundChanges(c.year, c.zone);
    }
    // The system's zone, without TZ set, as the application runs.
    ScopedTimeZone restore("UTC");
    qunsetenv("TZ");
    tzset();
    LocalZone::refresh();
    expectSameAsQtAroundChanges(2024, "system");
}

// From 1949 to 2149, sampled every three days and an hour (so every time of day and season is
// met): the kept zone equals Qt's local time before 1970 and after the changes the zone file
// tabulates (2037), where the zone's recurring rule goes on; a wall time met once converts back.
TEST(LocalZone, EqualsQtLocalTimeFrom1949To2149)
{
    const qint64 first = QDateTime(QDate(1949, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2149, 12, 31), QTime(23, 0), Qt::UTC).toSecsSinceEpoch();
    for (const char *name : { "Europe/Berlin", "America/New_York", "Australia/Sydney",
             "Asia/Shanghai", "America/Sao_Paulo" }) {
        ScopedTimeZone zone(name);
        int differing = 0;
        int checkedBack = 0;
        for (qint64 t = first; t <= end; t += 3 * 86400 + 3607) {
            const LocalZone::Wall kept = LocalZone::wallOf(t);
            const LocalZone::Wall qt = qtWall(t);
            if (kept.date != qt.date || kept.secondOfDay != qt.secondOfDay) {
                if (++differing <= 3)
                    ADD_FAILURE() << name << " " << t << ": "
                                  << kept.date.toString(Qt::ISODate).toStdString() << " "
                                  << kept.secondOfDay << " against Qt's "
                                  << qt.date.toString(Qt::ISODate).toStdString() << " "
                                  << qt.secondOfDay;
                continue;
            }
            if ((t / 3607) % 16 == 0 && metOnce(qt.date, qt.secondOfDay)) {
                ++checkedBack;
                EXPECT_EQ(LocalZone::secondsOfWall(qt.date, qt.secondOfDay), t) << name << " " << t;
            }
        }
        EXPECT_EQ(differing, 0) << name;
        EXPECT_GT(checkedBack, 500) << name;
    }
}

TEST(LocalZone, ReadsTheZoneAgainWhenItChangesMidRun)
{
    // 2024-03-09 20:30 in New York is already 2024-03-10 09:30 in Shanghai.
    const qint64 t = 1710034200;
    ScopedTimeZone zone("Asia/Shanghai");
    ASSERT_EQ(time2DateTime(t), "2024-03-10 09:30:00");
    // The process's zone changes without a word to LocalZone: within a second conversions
    // follow it.
    qputenv("TZ", "America/New_York");
    tzset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(time2DateTime(t), "2024-03-09 20:30:00");
    EXPECT_EQ(localDate(t), qtWall(t).date);
    expectSameAsQtAroundChanges(2024, "America/New_York");
}

TEST(LocalZone, TimesOutsideItsRangeAreLeftToQt)
{
    ScopedTimeZone zone("Europe/Berlin");
    // Before 1948 and from 2151 on.
    for (const qint64 t :
        { qint64(-694310401), qint64(-2000000000), qint64(5711817600), qint64(9000000000) }) {
        EXPECT_EQ(LocalZone::wallOf(t).date, qtWall(t).date) << t;
        EXPECT_EQ(LocalZone::wallOf(t).secondOfDay, qtWall(t).secondOfDay) << t;
        EXPECT_EQ(getEndOfDay(t), qtSeconds(qtWall(t).date, QTime(23, 59, 59))) << t;
    }
}
