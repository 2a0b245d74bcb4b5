#include "base/records/bill_list/range_bill_list_single_group.h"

#include "base/records/bill_list/bill_group_single.h"

std::unique_ptr<AbsBillGroup> RangeBillListSingleGroup::buildNewGroup(const Bill &)
{
    groupBuilt_ = true;
    return std::make_unique<BillGroupSingle>();
}
