#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"

// All bills in one group (the statistics of one category or tag, the unsynchronised bills, a
// reimbursement pack).
class RangeBillListSingleGroup : public AbsRangeBillList
{
public:
    explicit RangeBillListSingleGroup(std::optional<Asset> account = std::nullopt)
        : AbsRangeBillList(std::move(account))
    { }

    bool groupBuilt() const { return groupBuilt_; }

    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;

protected:
    bool sameGroup(const Bill &, const LocalDay &, const Bill &, const LocalDay &) override
    {
        return groupBuilt_;
    }
    void onReset() override { groupBuilt_ = false; }

private:
    bool groupBuilt_ = false;
};
