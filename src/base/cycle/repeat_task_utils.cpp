/*
 * Turns a stored repeat rule into display text and into the day of its next run. The parsers in
 * repeatrule drop values a kind cannot use, and both getRepeatDescription and getNextRepeatTime go
 * through them, so text and prediction agree on which values count. getNextRepeatTime first fixes
 * the earliest day allowed and then searches forward from it by the rule's kind. It does not look
 * at the end rule: repeatEndAllows tests a day against that separately.
 */
#include "base/cycle/repeat_task_utils.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/texts/week_names.h"
#include "base/utils/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Lies above every real day number, so it cannot be confused with 31: a 31 is skipped in April,
// while 32 gives April 30.
constexpr int kLastDayOfMonth = 32;
// A year date may need this many years to come round again (29 February over a century's
// common year 2100).
constexpr int kYearsToSearch = 9;

QDate today()
{
    return Clock::now().date();
}

// The day of the month `d` in (year, month): the last day for 32, none when the month lacks it.
std::optional<QDate> monthDay(int year, int month, int d)
{
    const QDate first(year, month, 1);
    if (d == kLastDayOfMonth)
        return QDate(year, month, first.daysInMonth());
    if (d > first.daysInMonth())
        return std::nullopt;
    return QDate(year, month, d);
}

} // namespace

namespace repeatrule {

std::optional<int> parseNumber(const QString &value)
{
    bool ok = false;
    // Text that does not fit an int fails like text that is no number.
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), u"yyyy-MM-dd"_s);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString formatDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

std::optional<QPair<int, int>> parseYearDate(const QString &value)
{
    // Splitting at every minus also rejects signed parts: "-1-5" gives three parts and no date.
    const QStringList parts = value.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> month = parseNumber(parts[0]);
    const std::optional<int> day = parseNumber(parts[1]);
    // 2000 is a leap year: every date that some year has.
    if (!month || !day || !QDate::isValid(2000, *month, *day))
        return std::nullopt;
    return QPair<int, int>(*month, *day);
}

// Keeps stored order and duplicates; the search in getNextRepeatTime depends on neither.
QList<int> weekDays(const QStringList &values)
{
    QList<int> days;
    for (const QString &value : values) {
        const std::optional<int> day = parseNumber(value);
        if (day && *day >= 1 && *day <= 7)
            days.append(*day);
    }
    return days;
}

QList<int> monthDays(const QStringList &values)
{
    QList<int> days;
    for (const QString &value : values) {
        const std::optional<int> day = parseNumber(value);
        if (day && *day >= 1 && *day <= kLastDayOfMonth)
            days.append(*day);
    }
    return days;
}

QList<QPair<int, int>> yearDates(const QStringList &values)
{
    QList<QPair<int, int>> dates;
    for (const QString &value : values) {
        if (const std::optional<QPair<int, int>> date = parseYearDate(value))
            dates.append(*date);
    }
    return dates;
}

std::optional<int> step(const QStringList &values)
{
    if (values.isEmpty())
        return std::nullopt;
    const std::optional<int> n = parseNumber(values.first());
    if (!n)
        return std::nullopt;
    // At least 1, because getNextRepeatTime divides by this number.
    return std::max(*n, 1);
}

} // namespace repeatrule

QString getRepeatDescription(const RepeatConfig &config)
{
    const S &s = S::current();
    const QString &type = config.type;
    if (type == "bystep"_L1) {
        // Taken through step, so the text names the interval the prediction uses: a stored "0"
        // reads as 1 in both.
        const std::optional<int> n = repeatrule::step(config.value);
        if (!n)
            return s.repeattask_repeat_bystep();
        return s.repeattask_repeat_bystep_prefix() + u' ' + QString::number(*n) + u' '
            + countUnit(
                *n, s.repeattask_repeat_bystep_suffix(), s.repeattask_repeat_bystep_suffix_one());
    }
    // Stays empty for an unknown kind, whose values are then listed as stored.
    QString label;
    if (type == "day"_L1)
        label = s.repeattask_repeat_day();
    else if (type == "week"_L1)
        label = s.repeattask_repeat_week();
    else if (type == "month"_L1)
        label = s.repeattask_repeat_month();
    else if (type == "year"_L1)
        label = s.repeattask_repeat_year();

    QStringList items;
    if (type == "month"_L1) {
        for (int day : repeatrule::monthDays(config.value))
            items << (day == kLastDayOfMonth ? s.last_date_of_month() : QString::number(day));
    } else if (type == "week"_L1) {
        const QStringList names = getWeeks();
        // Weekday 1 is the first name, hence the shift by one.
        for (int day : repeatrule::weekDays(config.value))
            items << names.value(day - 1);
    } else if (type == "year"_L1) {
        for (const QString &value : config.value) {
            // Parsed only as a test; the text is shown as it was stored, so "01-05" keeps its
            // zeros.
            if (repeatrule::parseYearDate(value))
                items << value;
        }
    } else {
        items = config.value;
    }
    if (items.isEmpty())
        return label;
    return withParentheses(label, joinList(items));
}

QString getRepeatEnd(const std::optional<RepeatEnd> &end)
{
    const S &s = S::current();
    if (!end)
        return s.repeattask_end_never();
    // Tested before the date, in the same order as in repeatEndAllows, so the text names the end
    // that really applies.
    if (end->count > 0) {
        // The English pieces carry blanks of their own; joined by one blank each.
        return s.repeattask_end_by_count_prefix().trimmed() + u' ' + QString::number(end->count)
            + u' '
            + countUnit(end->count, s.repeattask_end_by_count_suffix(),
                s.repeattask_end_by_count_suffix_one())
                  .trimmed();
    }
    if (end->byDate()) {
        return s.repeattask_end_by_date_prefix() + u' ' + end->date + u' '
            + s.repeattask_end_by_date_suffix();
    }
    return s.not_support();
}

std::optional<QDate> getNextRepeatTime(const RepeatConfig &config, const QString &start)
{
    const QDate now = today();
    // An unreadable start counts as none: the other kinds then search from tomorrow, and only
    // "bystep" gives up, having nothing to count from.
    const std::optional<QDate> startDate = repeatrule::parseDate(start);
    // The first day that may be a run: the start when it lies ahead (it counts itself), else
    // tomorrow (today's run is no longer "next").
    const bool startAhead = startDate && *startDate > now;
    const QDate first = startAhead ? *startDate : now.addDays(1);
    const QString &type = config.type;

    if (type == "day"_L1)
        return first;

    if (type == "week"_L1) {
        const QList<int> days = repeatrule::weekDays(config.value);
        if (days.isEmpty())
            return std::nullopt;
        // Seven days in a row meet each weekday once, and Qt numbers them 1 for Monday to 7 for
        // Sunday like the stored values, so a list with usable days finds its match here.
        for (int i = 0; i < 7; ++i) {
            const QDate day = first.addDays(i);
            if (days.contains(day.dayOfWeek()))
                return day;
        }
        return std::nullopt;
    }

    if (type == "month"_L1) {
        const QList<int> days = repeatrule::monthDays(config.value);
        if (days.isEmpty())
            return std::nullopt;
        // Every value but 29 to 31 comes round within a month; those within a few months.
        for (int m = 0; m < 14; ++m) {
            const QDate month = QDate(first.year(), first.month(), 1).addMonths(m);
            std::optional<QDate> best;
            // The values may be in any order, so all of them are tried and the earliest day not
            // before `first` wins. With 31 and 15 and a first day of 2025-04-16, April offers
            // nothing (no 31st, the 15th is past) and May gives the 15th.
            for (int d : days) {
                const std::optional<QDate> day = monthDay(month.year(), month.month(), d);
                if (day && *day >= first && (!best || *day < *best))
                    best = day;
            }
            if (best)
                return best;
        }
        return std::nullopt;
    }

    if (type == "year"_L1) {
        const QList<QPair<int, int>> dates = repeatrule::yearDates(config.value);
        if (dates.isEmpty())
            return std::nullopt;
        std::optional<QDate> best;
        for (const auto &[month, day] : dates) {
            // Stops at the first year that fits this date; the earliest across all dates is kept
            // in `best`. For 2-29 from 2096-03-01 the years up to 2103 fail and 2104 fits at y =
            // 8, the last one tried.
            for (int y = 0; y < kYearsToSearch; ++y) {
                const QDate date(first.year() + y, month, day);
                if (date.isValid() && date >= first) {
                    if (!best || date < *best)
                        best = date;
                    break;
                }
            }
        }
        return best;
    }

    if (type == "bystep"_L1) {
        const std::optional<int> n = repeatrule::step(config.value);
        if (!n || !startDate)
            return std::nullopt;
        if (startAhead)
            return *startDate;
        // Not negative here, since a start ahead has returned above, so the division rounds down
        // to the whole steps already passed.
        const qint64 days = startDate->daysTo(now);
        const qint64 k = days / *n;
        // One step beyond those passed is always after today. From 2025-01-01 every 3 days, on
        // 2025-01-08: 7 days, k = 2, so 9 days on is 2025-01-10. On 2025-01-07, itself a run day,
        // k is also 2 and the result is the same.
        return startDate->addDays(*n * (k + 1));
    }

    return std::nullopt;
}

bool repeatEndAllows(const std::optional<RepeatEnd> &end, int runsMade, const QDate &day)
{
    if (!end)
        return true;
    if (end->count > 0)
        return runsMade < end->count;
    if (!end->byDate())
        return true;
    const std::optional<QDate> last = repeatrule::parseDate(end->date);
    // An unreadable end date leaves the task running instead of ending it.
    return !last || day <= *last;
}
