/*
 * Supplies a `BillGroupSingle` whatever the bill, noting in `groupBuilt_` that one was made.
 */
#include "bean/billlist/range_bill_list_single_group.h"

#include "bean/billlist/bill_group_single.h"

std::unique_ptr<AbsBillGroup> RangeBillListSingleGroup::buildNewGroup(const Bill &)
{
    groupBuilt_ = true;
    return std::make_unique<BillGroupSingle>();
}
