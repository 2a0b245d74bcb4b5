#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date texts and period bounds.
//
// Times are whole seconds since 1970-01-01 00:00:00 UTC ("epoch seconds"), the unit of records,
// the database and the server; every routine reads them in the machine's local time zone. A
// local date-time is a QDateTime in local time. Bounds are inclusive: a period ends at its last
// whole second. "Now" is always `Clock::now()`.

// The text of `value` padded on the left with "0" to at least 2 (4) digits; never cut.
QString twoDigits(qint64 value);
QString fourDigits(qint64 value);

// Y sep M sep D ("2024-03-09"); an absent separator means "-", an empty one joins the parts
// ("20240309").
QString format2Date(
    const QDateTime &dateTime, const std::optional<QString> &separation = std::nullopt);
QString time2Date(qint64 seconds, const std::optional<QString> &separation = std::nullopt);
// "2024-03-09 08:05:01"
QString time2DateTime(qint64 seconds);
// "2024-03-09 08:05"
QString time2DateTimeNoSecond(qint64 seconds);
// "03-09"
QString time2ShortDate(qint64 seconds);
QString date2Short(const QDateTime &dateTime);
// "08:05"
QString format2Time(const QDateTime &dateTime);

// The local date-time of `seconds`.
QDateTime localDateTime(qint64 seconds);
// A local date-time from numbers, carrying surplus over as a calendar does: month 13 is January
// of the next year, month 0 December of the previous one, day 0 the last day of the previous
// month, day 31 of a 30-day month day 1 of the next, hour 24 the next day. A wall time that a
// daylight-saving change skips moves forward by the gap, one it repeats is the earlier instant,
// and 00:00:00 is the start of the day (`getStartOfDay`), also where a change skips midnight.
QDateTime makeLocalDateTime(
    int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The epoch seconds of a date-time, rounded toward zero.
qint64 secondsOf(const QDateTime &dateTime);

// The first and the last second of the local day that holds `seconds`: the day starts at the
// first instant whose local date is that day (00:00:00, or where a change that skips midnight
// ends) and ends one second before the next day starts (23:59:59, or the last second of an hour
// that a change at midnight repeats). Bounds come from the zone's own changes (LocalZone), so they
// never depend on what was converted before.
qint64 getStartOfDay(qint64 seconds);
qint64 getEndOfDay(qint64 seconds);
// The number of days of the month (28 to 31).
int getLastDateOfMonth(int year, int month);
// -1 before the start of day 1 of the month, 1 after the end of its last day (one second before
// the next month starts), else 0.
int isInMonth(int year, int month, qint64 seconds);
// The current moment moved back by whole calendar days until its weekday is `weekday`
// (1 Monday to 7 Sunday); today itself when it already has that weekday. Keeps the local time of
// day, also across a clock change; callers apply getStartOfDay. A weekday outside 1 to 7 counts
// as Monday.
QDateTime getStartOfWeek(int weekday);
// Six calendar days after `startOfWeek`, at the same local time; callers apply getEndOfDay.
QDateTime getEndOfWeek(const QDateTime &startOfWeek);

bool isSameYear(qint64 a, qint64 b);
bool isSameMonth(qint64 a, qint64 b);
bool isSameDay(qint64 a, qint64 b);
bool isSameDay2(const QDateTime &a, const QDateTime &b);
bool isToday(qint64 seconds);
// Same local day as now minus 86,400 s (172,800 s).
bool isYesterday(qint64 seconds);
bool isTheDayBeforeYesterday(qint64 seconds);
