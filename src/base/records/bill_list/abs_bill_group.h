#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QString>

// The header of one group of a range bill list (a day, a month, a statement cycle, a debt, or
// the one group of a list): its title, its totals and the key under which the list keeps its
// collapse state.
class AbsBillGroup
{
public:
    virtual ~AbsBillGroup() = default;

    QString currency; // the list's currency for groups that show one; null for none
    StatSet statSet; // the group's totals

    // The collapse key, built on first use and kept.
    const QString &getCollapseKey() const;
    virtual QString getTitle() const = 0;

    double getTotalIncome() const { return statSet.totalIncome(); }
    double getTotalSpend() const { return statSet.totalSpend(); }
    // The header's total text: "Inc:" and the income when above 0, then " Exp:" and the spend
    // when above 0, then " Reimb.:" and the reimbursable amount when above 0, each amount with
    // the base currency's sign. A group without income gives a text that starts with a blank.
    virtual QString getTotal() const;

protected:
    AbsBillGroup() = default;
    explicit AbsBillGroup(QString groupCurrency)
        : currency(std::move(groupCurrency))
    { }
    virtual QString buildCollapseKey() const = 0;

private:
    mutable QString collapseKey_;
};
