#include "gui/pickers/wheel_labels.h"

#include "base/intl/s.h"

#include <QLocale>

namespace {

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The time wheels keep a space on either side of their labels.
QString spaced(const QString &label)
{
    return u' ' + label + u' ';
}

} // namespace

namespace wheel_labels {

QString year(int value)
{
    return padded(value, 4) + S::current().common_year();
}

QString month(int value)
{
    // A language that writes no unit after the month's number names the month instead.
    const QString unit = S::current().common_month();
    return unit.isEmpty() ? QLocale().standaloneMonthName(value, QLocale::ShortFormat)
                          : padded(value, 2) + unit;
}

QString day(int value)
{
    return padded(value, 2) + S::current().common_day();
}

QString hour(int value)
{
    return spaced(padded(value, 2) + S::current().common_hour());
}

QString minute(int value)
{
    return spaced(padded(value, 2) + S::current().common_minute());
}

} // namespace wheel_labels
