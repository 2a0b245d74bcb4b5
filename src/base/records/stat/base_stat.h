#pragma once

#include "base/records/bill_list/stat_set.h"

// The base of every named holder of one statistic set: a category, a tag, a member, a day, a
// month, a year.
class BaseStat
{
public:
    virtual ~BaseStat() = default;

    StatSet statSet;

    // The figure shown for the holder: total spend for bill type 0, total income for 1; for any
    // other type (-2: either) the spend when it is above 0, else the income.
    double getValue(int billType = -2) const;
};
