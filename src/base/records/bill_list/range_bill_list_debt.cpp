#include "base/records/bill_list/range_bill_list_debt.h"

#include "base/records/bill_list/bill_group_debt.h"

std::unique_ptr<AbsBillGroup> RangeBillListDebt::buildNewGroup(const Bill &)
{
    return std::make_unique<BillGroupDebt>();
}
