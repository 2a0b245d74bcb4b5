/*
 * Supplies a new `BillGroupDebt` per call, whatever the bill.
 */
#include "bean/billlist/range_bill_list_debt.h"

#include "bean/billlist/bill_group_debt.h"

std::unique_ptr<AbsBillGroup> RangeBillListDebt::buildNewGroup(const Bill &)
{
    return std::make_unique<BillGroupDebt>();
}
