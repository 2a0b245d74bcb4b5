/*
 * Derives a holder's single figure from its totals: spend 0 and income 50 give 50 for type -2.
 */
#include "base/records/stat/base_stat.h"

double BaseStat::getValue(int billType) const
{
    if (billType == 0)
        return statSet.totalSpend();
    if (billType == 1)
        return statSet.totalIncome();
    const double spend = statSet.totalSpend();
    return spend > 0 ? spend : statSet.totalIncome();
}
