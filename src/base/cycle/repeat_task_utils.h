#pragma once

#include "base/records/repeat_task_data.h"

#include <QDate>
#include <QString>

#include <optional>

// The rule of a repeat task as text and the predicted day of its next run.
//
// The server alone runs the rules; the prediction shown on a task card must say what the server
// will do. Days are calendar days in local time (a daylight-saving day counts as one day), "today"
// is the local date of `Clock::now()`.
//
// A value that the rule kind cannot use (a weekday outside "1" to "7", a month day outside "1"
// to "32", a year date that no year has, a text that is no number) is ignored by both the
// prediction and the description; a rule left without values predicts nothing.

// "Monthly(1,15,End of Month)", "Weekly(Mon,Wed)", "Yearly(1-1,6-15)", "Every 3 Days"; the label
// alone for a rule without (usable) values.
QString getRepeatDescription(const RepeatConfig &config);

// "Never End", the count ("End after  5  executions."), the date ("End by  2025-06-30 "), or
// "Not Supported" for an end with neither a count above 0 nor a date. A count wins over a date.
QString getRepeatEnd(const std::optional<RepeatEnd> &end);

// The next day on which the task runs: never today (a run due today has been or is being made),
// but the start itself when it lies ahead and the rule names it. None for an unknown kind, a
// rule without usable values, or a "bystep" rule without a readable start.
//
//   "day": every day; "week": the weekdays of `value`; "month": the month days of `value` (a
//   day a month lacks is skipped there, "32" is each month's last day); "year": the dates of
//   `value` (29 February only in leap years); "bystep": every N days counted from the start.
std::optional<QDate> getNextRepeatTime(const RepeatConfig &config, const QString &start);

// Whether the end rule still lets a task that has made `runsMade` runs run on `day`: always
// without an end; by count (a count above 0, which wins over a date) while fewer runs were made;
// by date while `day` is not after the end date (the end day itself runs). An end that is
// neither, or an end date that does not read as one, stops nothing.
bool repeatEndAllows(const std::optional<RepeatEnd> &end, int runsMade, const QDate &day);

namespace repeatrule {

// The usable values of each kind, in stored order: weekdays 1..7, month days 1..32, step counts
// (numbers below 1 count as 1), year dates as (month, day).
QList<int> weekDays(const QStringList &values);
QList<int> monthDays(const QStringList &values);
QList<QPair<int, int>> yearDates(const QStringList &values);
std::optional<int> step(const QStringList &values);

// A year date "M-D" when it names a day of some year (2-29 included); none otherwise.
std::optional<QPair<int, int>> parseYearDate(const QString &value);
// A number written as digits (with an optional sign), none for anything else.
std::optional<int> parseNumber(const QString &value);

// "yyyy-MM-dd" read as a calendar date; none when unreadable.
std::optional<QDate> parseDate(const QString &text);
// "yyyy-MM-dd".
QString formatDate(const QDate &date);

} // namespace repeatrule
