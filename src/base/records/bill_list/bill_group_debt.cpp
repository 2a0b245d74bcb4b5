#include "base/records/bill_list/bill_group_debt.h"

#include "base/intl/s.h"

QString BillGroupDebt::getTitle() const
{
    return S::current().bill_list_title();
}
