#include "base/records/bill_list/bill_group_month.h"

#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <QDate>

QString BillGroupMonth::getTitle() const
{
    if (title_.isNull())
        title_ = DateTimeExtension::formattedMonth(localDate(time));
    return title_;
}

QString BillGroupMonth::buildCollapseKey() const
{
    // The month alone: a bill added on a newer day of the month keeps the group's state.
    const QDate date = localDate(time);
    return QLatin1Char('m') + fourDigits(date.year()) + twoDigits(date.month());
}
