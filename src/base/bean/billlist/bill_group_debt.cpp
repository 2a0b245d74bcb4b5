/*
 * Looks up the debt group's title in the current language.
 */
#include "bean/billlist/bill_group_debt.h"

#include "intl/s.h"

QString BillGroupDebt::getTitle() const
{
    return S::current().bill_list_title();
}
