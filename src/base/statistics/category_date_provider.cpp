#include "base/statistics/category_date_provider.h"

#include "base/utils/clock.h"

namespace {

int categoryDateUsers = 0;

DateFilter categoryDateStart()
{
    return DateFilter::newYearFilter(Clock::now().date().year());
}

} // namespace

StateHolder<DateFilter> &categoryDateProvider()
{
    // Never destroyed: views may still disconnect from it while the application shuts down.
    static StateHolder<DateFilter> *const holder = new StateHolder<DateFilter>(categoryDateStart());
    return *holder;
}

CategoryDateUse::CategoryDateUse()
{
    ++categoryDateUsers;
}

CategoryDateUse::~CategoryDateUse()
{
    if (--categoryDateUsers == 0)
        categoryDateProvider().set(categoryDateStart());
}

int CategoryDateUse::users()
{
    return categoryDateUsers;
}
