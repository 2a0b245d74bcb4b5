/*
 * Formats timestamps and does calendar arithmetic in local time, passing moments around mostly as
 * seconds since the epoch. The text functions take a local date and time of day and pad the
 * numbers by hand, so the result does not depend on the locale. Day and month bounds come from
 * LocalZone, and month numbers outside 1 to 12 are carried into the year before a date is built.
 */
#include "base/utils/date_utils.h"

#include "base/utils/clock.h"
#include "base/utils/local_zone.h"

#include <QDate>
#include <QTime>

namespace {

QString padded(qint64 value, int width)
{
    // The sign is set aside so that the width counts digits alone: -5 at width 2 gives -05.
    const QString digits = QString::number(value < 0 ? -value : value);
    const QString text
        = digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
    return value < 0 ? QStringLiteral("-") + text : text;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so an inexact negative quotient is one too high: -1 / 12
    // gives 0 and is lowered to -1.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Day 1 of the month, carrying surplus months into the years (month 13 is January of the next
// year, month 0 December of the previous one).
QDate firstOfMonth(int year, int month)
{
    // Months are counted from year 0 with January as 0: year 2024 and month 0 give 24287, which
    // splits into year 2023 and index 11, December.
    const qint64 monthIndex = static_cast<qint64>(year) * 12 + (month - 1);
    const int normYear = static_cast<int>(floorDiv(monthIndex, 12));
    const int normMonth = static_cast<int>(monthIndex - static_cast<qint64>(normYear) * 12) + 1;
    return QDate(normYear, normMonth, 1);
}

QString dateText(const QDate &date, const std::optional<QString> &separation)
{
    // Only an absent separator becomes a dash; an empty one is kept and gives 20240309.
    const QString sep = separation.value_or(QStringLiteral("-"));
    return fourDigits(date.year()) + sep + twoDigits(date.month()) + sep + twoDigits(date.day());
}

QString timeText(const QTime &time, bool withSeconds)
{
    QString text = twoDigits(time.hour()) + u':' + twoDigits(time.minute());
    if (withSeconds)
        text += u':' + twoDigits(time.second());
    return text;
}

} // namespace

QString twoDigits(qint64 value)
{
    return padded(value, 2);
}

QString fourDigits(qint64 value)
{
    return padded(value, 4);
}

QString format2Date(const QDateTime &dateTime, const std::optional<QString> &separation)
{
    return dateText(dateTime.date(), separation);
}

QString time2Date(qint64 seconds, const std::optional<QString> &separation)
{
    return dateText(localDate(seconds), separation);
}

QString time2DateTime(qint64 seconds)
{
    const LocalZone::Wall wall = LocalZone::wallOf(seconds);
    return dateText(wall.date, QStringLiteral("-")) + u' '
        + timeText(QTime::fromMSecsSinceStartOfDay(wall.secondOfDay * 1000), true);
}

QString time2DateTimeNoSecond(qint64 seconds)
{
    const LocalZone::Wall wall = LocalZone::wallOf(seconds);
    return dateText(wall.date, QStringLiteral("-")) + u' '
        + timeText(QTime::fromMSecsSinceStartOfDay(wall.secondOfDay * 1000), false);
}

QString time2ShortDate(qint64 seconds)
{
    const QDate date = localDate(seconds);
    return twoDigits(date.month()) + u'-' + twoDigits(date.day());
}

QString date2Short(const QDateTime &dateTime)
{
    return twoDigits(dateTime.date().month()) + u'-' + twoDigits(dateTime.date().day());
}

QString format2Time(const QDateTime &dateTime)
{
    return timeText(dateTime.time(), false);
}

QDateTime localDateTime(qint64 seconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}

QDateTime makeLocalDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Carry months into years, then days and the time of day into the date.
    const qint64 secondsOfDay
        = static_cast<qint64>(hour) * 3600 + static_cast<qint64>(minute) * 60 + second;
    // An hour of -1 gives -3600 seconds, thus -1 extra day and 82800 left, 23:00 the day before.
    const qint64 extraDays = floorDiv(secondsOfDay, 86400);
    const int timeOfDay = static_cast<int>(secondsOfDay - extraDays * 86400);
    // Days are counted on from the 1st, so day 0 is the last of the previous month and 31 February
    // 2024 becomes 2 March.
    const QDate date = firstOfMonth(year, month).addDays(static_cast<qint64>(day) - 1 + extraDays);
    // Outside kFirstYear to kLastYear, or without a valid date, Qt resolves the wall time itself.
    if (!date.isValid() || date.year() < LocalZone::kFirstYear
        || date.year() > LocalZone::kLastYear) {
        const QTime time(timeOfDay / 3600, (timeOfDay / 60) % 60, timeOfDay % 60);
        return QDateTime(date, time, Qt::LocalTime);
    }
    // The instant from the zone's stretches (never the C library's guess, which depends on its
    // previous call where a change repeats a wall time); Qt gives its local date and time.
    return QDateTime::fromMSecsSinceEpoch(
        LocalZone::secondsOfWall(date, timeOfDay) * 1000, Qt::LocalTime);
}

qint64 secondsOf(const QDateTime &dateTime)
{
    return dateTime.toMSecsSinceEpoch() / 1000; // C++ division rounds toward zero
}

qint64 getStartOfDay(qint64 seconds)
{
    return LocalZone::startOfDay(localDate(seconds));
}

qint64 getEndOfDay(qint64 seconds)
{
    return LocalZone::endOfDay(localDate(seconds));
}

int getLastDateOfMonth(int year, int month)
{
    // Month 13 of 2024 counts as January 2025 and gives 31.
    return firstOfMonth(year, month).daysInMonth();
}

int isInMonth(int year, int month, qint64 seconds)
{
    const QDate first = firstOfMonth(year, month);
    // The month ends one second before the next one starts; -1 means earlier, 1 later and 0
    // inside.
    if (seconds < LocalZone::startOfDay(first))
        return -1;
    if (seconds > LocalZone::startOfDay(first.addMonths(1)) - 1)
        return 1;
    return 0;
}

QDateTime getStartOfWeek(int weekday)
{
    // Weekdays follow Qt, 1 for Monday to 7 for Sunday; any other number falls back to Monday.
    if (weekday < 1 || weekday > 7)
        weekday = 1;
    // Stepping back by days keeps the current time of day, so the result is not midnight.
    QDateTime moment = Clock::now();
    // Whole calendar days (not 86,400 s, which lands on the wrong day or hour across a clock
    // change); at most six steps: every weekday comes within a week.
    for (int i = 0; i < 7 && moment.date().dayOfWeek() != weekday; ++i)
        moment = moment.addDays(-1);
    return moment;
}

QDateTime getEndOfWeek(const QDateTime &startOfWeek)
{
    return startOfWeek.addDays(6);
}

bool isSameYear(qint64 a, qint64 b)
{
    return localDate(a).year() == localDate(b).year();
}

bool isSameMonth(qint64 a, qint64 b)
{
    const QDate da = localDate(a);
    const QDate db = localDate(b);
    return da.year() == db.year() && da.month() == db.month();
}

bool isSameDay(qint64 a, qint64 b)
{
    return localDate(a) == localDate(b);
}

bool isSameDay2(const QDateTime &a, const QDateTime &b)
{
    // Both are converted first because one instant can carry different dates in different zones.
    return a.toLocalTime().date() == b.toLocalTime().date();
}

bool isToday(qint64 seconds)
{
    // Now comes from the clock in use, so an installed fake clock moves this day as well.
    return isSameDay(seconds, Clock::nowSeconds());
}

bool isYesterday(qint64 seconds)
{
    return isSameDay(seconds, Clock::nowSeconds() - 86400);
}

bool isTheDayBeforeYesterday(qint64 seconds)
{
    return isSameDay(seconds, Clock::nowSeconds() - 172800);
}
