#include "base/calendar/calendar_grid.h"

namespace CalendarGrid {

int monthOffset(int year, int month, int weekStart)
{
    const int weekday = QDate(year, month, 1).dayOfWeek();
    return ((weekday - weekStart) % kColumns + kColumns) % kColumns;
}

int maxRowsInCalendar(int year, int month, int weekStart)
{
    const int cells = monthOffset(year, month, weekStart) + QDate(year, month, 1).daysInMonth();
    return (cells + kColumns - 1) / kColumns;
}

std::pair<int, int> posInCalendar(QDate date, int weekStart)
{
    const int index = monthOffset(date.year(), date.month(), weekStart) + date.day() - 1;
    return { index / kColumns, index % kColumns };
}

int weekStartOfValue(const QString &value)
{
    if (value == QLatin1String("sun"))
        return 7;
    if (value == QLatin1String("sat"))
        return 6;
    return 1;
}

QString valueOfWeekStart(int weekStart)
{
    switch (weekStart) {
    case 7:
        return QStringLiteral("sun");
    case 6:
        return QStringLiteral("sat");
    default:
        return QStringLiteral("mon");
    }
}

QDateTime initialFocusedDay(int year, int month, const QDateTime &now)
{
    if (year <= 0 || month <= 0 || month > 12)
        return now;
    const QDate first(year, month, 1);
    const int day = first.daysInMonth() < now.date().day() ? 1 : now.date().day();
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

QDateTime dayInMonth(int year, int month, const QDateTime &focused, const QDateTime &now)
{
    const QDate first(year, month, 1);
    const int day = first.daysInMonth() < focused.date().day() ? 1 : focused.date().day();
    return changeDate(QDate(year, month, day), now);
}

QDateTime changeDate(QDate date, const QDateTime &now)
{
    const QTime time = now.time();
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

QString schemaKey(QDate date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace CalendarGrid
