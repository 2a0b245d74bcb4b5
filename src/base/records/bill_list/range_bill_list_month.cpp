#include "base/records/bill_list/range_bill_list_month.h"

#include "base/records/bill_list/bill_group_month.h"

RangeBillListMonth::RangeBillListMonth(std::optional<Asset> account, bool loadTagStat)
    : AbsRangeBillList(std::move(account))
{
    this->loadTagStat = loadTagStat;
}

std::unique_ptr<AbsBillGroup> RangeBillListMonth::buildNewGroup(const Bill &bill)
{
    return std::make_unique<BillGroupMonth>(bill.time, currency);
}

bool RangeBillListMonth::sameGroup(
    const Bill &, const LocalDay &day, const Bill &, const LocalDay &previousDay)
{
    return day.monthKey() == previousDay.monthKey();
}
