#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"

// The bills of a credit card grouped by statement cycle.
class RangeBillListCredit : public AbsRangeBillList
{
public:
    explicit RangeBillListCredit(const Asset &card);

    std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) override;

    // The statement month (1 to 12) of a time for a card with statement day `statedate`: the
    // month of the time, or the next one after the statement day (on the statement day too
    // unless `statein`, the statement day closing its own cycle). -1 for the time 0.
    static int getStartCreditMonth(qint64 time, int statedate, bool statein);
    static int getStartCreditMonth(const LocalDay &day, int statedate, bool statein);

protected:
    bool sameGroup(const Bill &bill, const LocalDay &day, const Bill &previous,
        const LocalDay &previousDay) override;

private:
    int groupStatedate_ = 1; // the card's statement day as its groups show it
    int statedate_ = 1; // the statement day used for grouping (1 when none or below 1)
    bool statein_ = false;
};
