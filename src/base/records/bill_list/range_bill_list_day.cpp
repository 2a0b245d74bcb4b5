#include "base/records/bill_list/range_bill_list_day.h"

#include "base/records/bill_list/bill_group_day.h"

std::unique_ptr<AbsBillGroup> RangeBillListDay::buildNewGroup(const Bill &bill)
{
    return std::make_unique<BillGroupDay>(bill.time, showYear);
}

bool RangeBillListDay::sameGroup(
    const Bill &, const LocalDay &day, const Bill &, const LocalDay &previousDay)
{
    return day == previousDay;
}
