#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"

// Bills grouped by local calendar month (the home list of a year, an account's details, the
// reimbursement manager).
class RangeBillListMonth : public AbsRangeBillList
{
public:
    explicit RangeBillListMonth(
        std::optional<Asset> account = std::nullopt, bool loadTagStat = false);

    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;

protected:
    bool sameGroup(const Bill &bill, const LocalDay &day, const Bill &previous,
        const LocalDay &previousDay) override;
};
