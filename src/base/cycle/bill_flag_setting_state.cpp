/*
 * Maps the two mark bits of a bill's flag to one label in the current language.
 */
#include "base/cycle/bill_flag_setting_state.h"

#include "base/intl/s.h"

QString BillFlagSettingState::labelOf(qint64 flags)
{
    const S &s = S::current();
    const bool notCount = flags & 1;
    const bool notBudget = flags & 2;
    // Must come first, or flags 3 would take a single mark's label; higher bits are ignored, so 4
    // gives none.
    if (notCount && notBudget)
        return s.bill_flag_both();
    if (notCount)
        return s.bill_flag_not_count();
    if (notBudget)
        return s.bill_flag_not_budget();
    return QString();
}
