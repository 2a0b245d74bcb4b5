/*
 * Looks up the single group's title in the current language.
 */
#include "bean/billlist/bill_group_single.h"

#include "intl/s.h"

QString BillGroupSingle::getTitle() const
{
    return S::current().bill_count_suffix();
}
