/*
 * Converts a sort order to and from its text form; parsing tolerates blanks, so " 3 , 1" gives
 * column 3 ascending, and "x,1" gives column 0 ascending.
 */
#include "base/records/filter/sort_filter.h"

#include <QStringList>

SortFilter SortFilter::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    const int column = parts.value(0).trimmed().toInt(&ok);
    const bool ascending = parts.size() > 1 && parts.at(1).trimmed().toInt() == 1;
    return SortFilter(ok ? column : 0, ascending);
}

QString SortFilter::getValue() const
{
    return QString::number(column) + QLatin1Char(',') + QLatin1Char(ascending ? '1' : '0');
}
