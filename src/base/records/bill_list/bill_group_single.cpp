#include "base/records/bill_list/bill_group_single.h"

#include "base/intl/s.h"

QString BillGroupSingle::getTitle() const
{
    return S::current().bill_count_suffix();
}
