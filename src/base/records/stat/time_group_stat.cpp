/*
 * Formats month and year rows as short texts, sharing one form for the totals so that both show
 * income before spend. An average row prints its -1 as the period.
 */
#include "base/records/stat/time_group_stat.h"

namespace {

QString setText(const StatSet &set)
{
    return QStringLiteral("StatSet(income=") + QString::number(set.totalIncome())
        + QStringLiteral(", spend=") + QString::number(set.totalSpend()) + QLatin1Char(')');
}

} // namespace

QString MonthStat::toString() const
{
    return QStringLiteral("month=") + QString::number(month) + QLatin1Char(' ') + setText(statSet);
}

QString YearStat::toString() const
{
    return QStringLiteral("year=") + QString::number(year) + QLatin1Char(' ') + setText(statSet);
}
