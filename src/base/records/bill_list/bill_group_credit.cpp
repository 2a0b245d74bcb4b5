#include "base/records/bill_list/bill_group_credit.h"

#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_text.h"

#include <QDate>

#include <algorithm>

QString BillGroupCredit::getTitle() const
{
    if (!title_.isNull())
        return title_;
    // A card without a statement day has no statement month: its groups are calendar months
    // (the list groups it as statement day 1) and are named as such, not after the month
    // that follows.
    const int month = statedate < 1 && time != 0
        ? localDate(time).month()
        : RangeBillListCredit::getStartCreditMonth(time, statedate, statein);
    // English names the month as its other month titles do ("Mar"); a bare "03" read as a
    // number. Chinese keeps "03月".
    if (month >= 1 && S::locale().language() != QLocale::Chinese)
        title_ = DateTimeExtension::formattedMonthShort(QDate(2000, month, 1));
    else
        title_ = twoDigits(month) + S::current().common_month();
    return title_;
}

double BillGroupCredit::inflow() const
{
    const StatSet &s = statSet;
    return s.incomeIn + s.baoxiaoIn + s.refundIn + s.transferIn + s.creditHuanKuanIn
        + s.zhaiwuDebtIn + s.zhaiwuShouKuanIn + s.zhaiwuLixiInflow;
}

double BillGroupCredit::outflow() const
{
    const StatSet &s = statSet;
    return s.spendOut + s.baoxiaoOut + s.transferOut + s.transferFeeOut + s.creditHuanKuanOut
        + s.zhaiwuLoanOut + s.zhaiwuHuanKuanOut + s.zhaiwuLixiOutflow;
}

QString BillGroupCredit::getTotal() const
{
    const S &s = S::current();
    return s.inflow() + s.common_label_colon() + formatMoney(inflow()) + QLatin1Char(' ')
        + s.outflow() + s.common_label_colon() + formatMoney(outflow());
}

QString BillGroupCredit::getDateRange() const
{
    if (statedate <= 1)
        return QStringLiteral("");
    const QDate date = localDate(time);
    const int y = date.year();
    const int m = date.month();
    const int e = RangeBillListCredit::getStartCreditMonth(time, statedate, statein);
    if (e < 1)
        return QStringLiteral(""); // no time, no cycle
    const int f = e - 1 > 0 ? e - 1 : 12;
    const int g = statein ? statedate + 1 : statedate; // first day of the cycle
    const int l = statein ? statedate : statedate - 1; // last day of the cycle

    // The month before the statement month lies in the group's year, or in the year before
    // when the statement month is January of the group's year.
    const int startYear = e == 1 && m == 1 ? y - 1 : y;
    int startMonth = f;
    int startDay = g;
    if (getLastDateOfMonth(startYear, f) < g) {
        startMonth = e;
        startDay = 1;
    }
    // The statement month is the group's month or the next one (January of the next year
    // after December).
    const int endYear = e < m ? y + 1 : y;
    const int endDay = std::min(l, getLastDateOfMonth(endYear, e));
    return twoDigits(startMonth) + QLatin1Char('/') + twoDigits(startDay) + QStringLiteral(" - ")
        + twoDigits(e) + QLatin1Char('/') + twoDigits(endDay);
}

QString BillGroupCredit::buildCollapseKey() const
{
    const QDate date = localDate(time);
    if (time == 0)
        return QStringLiteral("cr") + fourDigits(date.year()) + twoDigits(date.month())
            + twoDigits(date.day());
    // The statement's month (January of the next year after a December cycle), as the list
    // groups it: a bill added to the cycle or moved between cycles by the statement-day rule
    // leaves the group's state as it was.
    const int month
        = RangeBillListCredit::getStartCreditMonth(time, std::max(statedate, 1), statein);
    const int year = month < date.month() ? date.year() + 1 : date.year();
    return QStringLiteral("cr") + fourDigits(year) + twoDigits(month);
}
