#pragma once

#include "base/records/bill_list/abs_bill_group.h"

// The bills of one statement cycle of a credit card.
class BillGroupCredit : public AbsBillGroup
{
public:
    BillGroupCredit(qint64 time, int statedate, bool statein, QString currency)
        : AbsBillGroup(std::move(currency))
        , time(time)
        , statedate(statedate)
        , statein(statein)
    { }

    qint64 time; // epoch seconds of the group's first bill
    int statedate; // the card's statement day
    bool statein; // the statement day closes the cycle that it ends
    mutable QString dateRange; // the view's cache of getDateRange

    // The statement month, computed once: in Chinese two digits and "月" ("03月"), in English
    // the month's short name ("Mar"); a group without a time reads "-01月" ("-01"). A card
    // without a statement day (`statedate` below 1) names the calendar month of its bills.
    QString getTitle() const override;
    // "Inflow:" and the money that entered the card in the cycle, " Outflow:" and the money
    // that left it.
    QString getTotal() const override;
    double inflow() const;
    double outflow() const;
    // The cycle as "MM/dd - MM/dd"; empty for a statement day of 1 or less. The end day never
    // passes the last day of the end month.
    QString getDateRange() const;

protected:
    // "cr" + yyyymm of the statement month ("cr202403"); a group without a time "cr19700101".
    QString buildCollapseKey() const override;

private:
    mutable QString title_;
};
