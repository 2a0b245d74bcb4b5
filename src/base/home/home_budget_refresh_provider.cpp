#include "base/home/home_budget_refresh_provider.h"

#include "base/utils/clock.h"

StateHolder<qint64> &homeBudgetRefreshProvider()
{
    // Lives for the whole run (views watch it until the end).
    static StateHolder<qint64> *const holder = new StateHolder<qint64>(Clock::nowMs());
    return *holder;
}
