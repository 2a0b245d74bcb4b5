#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <utility>

// The arithmetic of the calendar's month grid. Weekdays are numbered 1 Monday .. 7 Sunday; the
// week start number is 1 (Monday first), 6 (Saturday first) or 7 (Sunday first).
namespace CalendarGrid {

inline constexpr int kColumns = 7;

// Empty cells before the 1st of the month: (weekday of the 1st - week start) mod 7, 0..6.
int monthOffset(int year, int month, int weekStart);
// Rows the month needs: ceil((offset + days in the month) / 7) (`getMaxRowsInCalendar`).
int maxRowsInCalendar(int year, int month, int weekStart);
// Row and column of `date` in the grid of its own month, both from 0 (`getPosInCalendar`).
std::pair<int, int> posInCalendar(QDate date, int weekStart);

// The week start number of a stored "weekstart" value: "sun" 7, "sat" 6, anything else 1.
int weekStartOfValue(const QString &value);
// The stored value of a week start number: 7 "sun", 6 "sat", anything else "mon".
QString valueOfWeekStart(int weekStart);

// The day the calendar focuses when opened for `year`/`month` at `now`: midnight of that month
// on today's day number, or on day 1 when the month is shorter; `now` itself unless both year
// and month are above 0.
QDateTime initialFocusedDay(int year, int month, const QDateTime &now);
// The day to focus when the month changes to `year`/`month` from `focused`: the focused day's
// day number in that month, or day 1 when the month is shorter, at the time of day of `now`.
QDateTime dayInMonth(int year, int month, const QDateTime &focused, const QDateTime &now);
// `date` at the time of day of `now` (`_changeDate`).
QDateTime changeDate(QDate date, const QDateTime &now);

// The key of a day group: year-month-day in decimal without leading zeros ("2024-3-5").
QString schemaKey(QDate date);

} // namespace CalendarGrid
