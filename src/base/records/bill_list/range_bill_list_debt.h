#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"

// The bills of a debt or loan in one group.
class RangeBillListDebt : public AbsRangeBillList
{
public:
    explicit RangeBillListDebt(const Asset &debt)
        : AbsRangeBillList(debt)
    { }

    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;

protected:
    bool sameGroup(const Bill &, const LocalDay &, const Bill &, const LocalDay &) override
    {
        return true;
    }
};
