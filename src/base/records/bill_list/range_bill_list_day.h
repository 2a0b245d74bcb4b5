#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"

// Bills grouped by local calendar day (the home list of a month or a range, the calendar, the
// search results).
class RangeBillListDay : public AbsRangeBillList
{
public:
    RangeBillListDay() = default;
    explicit RangeBillListDay(bool showYear, bool loadTagStat = false)
        : showYear(showYear)
    {
        this->loadTagStat = loadTagStat;
    }

    bool showYear = false; // day titles carry the year

    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;

protected:
    bool sameGroup(const Bill &bill, const LocalDay &day, const Bill &previous,
        const LocalDay &previousDay) override;
};
