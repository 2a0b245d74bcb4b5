#include "base/records/grace_period.h"

#include "base/records/credit_info.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <algorithm>

namespace {

QDate carriedDate(int year, int month, int day)
{
    return makeLocalDateTime(year, month, day).date();
}

QDate todayOr(const QDate &today)
{
    return today.isValid() ? today : Clock::now().date();
}

// Both ends counted.
int inclusiveDays(const QDate &from, const QDate &to)
{
    return static_cast<int>(from.daysTo(to)) + 1;
}

} // namespace

bool GracePeriod::hasSettings(const CreditInfo &credit)
{
    return credit.statedate && *credit.statedate > 0 && !credit.paydate2.isEmpty();
}

QDate GracePeriod::repaymentDate(const CreditInfo &credit, int year, int month)
{
    const int stateDay = credit.statedate.value_or(0);
    const int n = CreditInfo::getPayDateInt(credit.paydate2);
    if (CreditInfo::isLaterPayDate(credit.paydate2))
        return carriedDate(year, month, stateDay).addDays(n);
    // A fixed day before the statement day is paid in the month after the statement's.
    return carriedDate(year, month + (n < stateDay ? 1 : 0), n);
}

int GracePeriod::calculateCurrentGracePeriod(const CreditInfo &credit, const QDate &today)
{
    if (!hasSettings(credit))
        return 0;
    const QDate day = todayOr(today);
    const int stateDay = *credit.statedate;
    // Today's purchase closes with this month's statement when it comes before the statement
    // day, or on it when the card counts the statement day into that statement.
    const bool thisMonth = day.day() < stateDay || (day.day() == stateDay && credit.statein == 1);
    const QDate payDate = repaymentDate(credit, day.year(), day.month() + (thisMonth ? 0 : 1));
    return inclusiveDays(day, payDate);
}

int GracePeriod::calculateMaxGracePeriod(const CreditInfo &credit, const QDate &today)
{
    if (!hasSettings(credit))
        return 0;
    const QDate day = todayOr(today);
    QDate start = carriedDate(day.year(), day.month(), *credit.statedate);
    if (credit.statein == 1)
        start = start.addDays(1);
    const QDate payDate = repaymentDate(credit, day.year(), day.month() + 1);
    return inclusiveDays(start, payDate);
}

void GracePeriod::sort(QList<GracePeriod> &list)
{
    std::stable_sort(list.begin(), list.end(),
        [](const GracePeriod &a, const GracePeriod &b) { return a.currentDays > b.currentDays; });
}
