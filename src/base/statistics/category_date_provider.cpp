#include "base/statistics/category_date_provider.h"

#include "base/utils/clock.h"

StateHolder<DateFilter> &categoryDateProvider()
{
    // Never destroyed: views may still disconnect from it while the application shuts down.
    static StateHolder<DateFilter> *const holder
        = new StateHolder<DateFilter>(DateFilter::newYearFilter(Clock::now().date().year()));
    return *holder;
}
