#pragma once

#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

// The period of the single-statistics page, shared with the month slider that steps through it
// and the page's period panel. Created on first use with the current year's filter.
StateHolder<DateFilter> &categoryDateProvider();

// Held by every open single-statistics page: when the last one goes, the period returns to the
// current year, so the next page starts there.
class CategoryDateUse
{
public:
    CategoryDateUse();
    ~CategoryDateUse();
    CategoryDateUse(const CategoryDateUse &) = delete;
    CategoryDateUse &operator=(const CategoryDateUse &) = delete;

    // Pages holding the period now.
    static int users();
};
