#include "base/records/bill_list/range_bill_list_credit.h"

#include "base/records/bill_list/bill_group_credit.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <QDate>

RangeBillListCredit::RangeBillListCredit(const Asset &card)
    : AbsRangeBillList(card)
{
    if (card.creditInfo) {
        const std::optional<int> day = card.creditInfo->statedate;
        groupStatedate_ = day.value_or(1);
        statedate_ = day && *day >= 1 ? *day : 1;
        statein_ = card.creditInfo->statein == 1;
    }
}

std::unique_ptr<AbsBillGroup> RangeBillListCredit::buildNewGroup(const Bill &bill)
{
    return std::make_unique<BillGroupCredit>(bill.time, groupStatedate_, statein_, currency);
}

int RangeBillListCredit::getStartCreditMonth(qint64 time, int statedate, bool statein)
{
    if (time == 0)
        return -1;
    const QDate date = localDate(time);
    return getStartCreditMonth(
        LocalDay { date.year(), date.month(), date.day() }, statedate, statein);
}

int RangeBillListCredit::getStartCreditMonth(const LocalDay &day, int statedate, bool statein)
{
    const bool sameMonth = statein ? day.day <= statedate : day.day < statedate;
    const int month = sameMonth ? day.month : day.month + 1;
    return month == 13 ? 1 : month;
}

bool RangeBillListCredit::sameGroup(
    const Bill &bill, const LocalDay &day, const Bill &previous, const LocalDay &previousDay)
{
    if (bill.time == 0 || previous.time == 0)
        return false;
    return getStartCreditMonth(day, statedate_, statein_)
        == getStartCreditMonth(previousDay, statedate_, statein_);
}
