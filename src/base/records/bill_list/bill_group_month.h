#pragma once

#include "base/records/bill_list/abs_bill_group.h"

// The bills of one local calendar month.
class BillGroupMonth : public AbsBillGroup
{
public:
    BillGroupMonth(qint64 time, QString currency)
        : AbsBillGroup(std::move(currency))
        , time(time)
    { }

    qint64 time; // epoch seconds of the group's first bill

    // The month in the display language's year-and-month pattern, computed once.
    QString getTitle() const override;

protected:
    // "m" + yyyymm of the group's month ("m202403"): zero-padded, so no two months share a key;
    // the same whichever bill of the month comes first.
    QString buildCollapseKey() const override;

private:
    mutable QString title_;
};
