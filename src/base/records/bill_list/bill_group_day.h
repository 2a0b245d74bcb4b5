#pragma once

#include "base/records/bill_list/abs_bill_group.h"

// The bills of one local day.
class BillGroupDay : public AbsBillGroup
{
public:
    BillGroupDay(qint64 time, bool showYear)
        : time(time)
        , showYear(showYear)
    { }

    qint64 time; // epoch seconds of the group's first bill
    bool showYear;

    // "2024.03.05 Today" (the year only with `showYear`); the word is Today, -1Day, -2Days or
    // the weekday in the display language. Computed on every call, so it follows the clock.
    QString getTitle() const override;

protected:
    // "d" + year + "_" + month + "_" + day ("d2024_3_5").
    QString buildCollapseKey() const override;
};
