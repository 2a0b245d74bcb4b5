#include "base/records/bill_list/bill_group_day.h"

#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <QDate>

namespace {

QString weekdayText(int dayOfWeek)
{
    const S &s = S::current();
    switch (dayOfWeek) {
    case 1:
        return s.week_monday();
    case 2:
        return s.week_tuesday();
    case 3:
        return s.week_wednesday();
    case 4:
        return s.week_thursday();
    case 5:
        return s.week_friday();
    case 6:
        return s.week_saturday();
    default:
        return s.week_sunday();
    }
}

} // namespace

QString BillGroupDay::getTitle() const
{
    const QDate date = localDate(time);
    QString text;
    if (showYear)
        text = QString::number(date.year()) + QLatin1Char('.');
    text += twoDigits(date.month()) + QLatin1Char('.') + twoDigits(date.day()) + QLatin1Char(' ');
    const S &s = S::current();
    if (isToday(time))
        text += s.date_today();
    else if (isYesterday(time))
        text += s.date_yesterday();
    else if (isTheDayBeforeYesterday(time))
        text += s.date_qiantian();
    else
        text += weekdayText(date.dayOfWeek());
    return text;
}

QString BillGroupDay::buildCollapseKey() const
{
    const QDate date = localDate(time);
    return QLatin1Char('d') + QString::number(date.year()) + QLatin1Char('_')
        + QString::number(date.month()) + QLatin1Char('_') + QString::number(date.day());
}
