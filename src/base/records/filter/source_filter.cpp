/*
 * Maps a source number to a localized caption; 120 and 121 reuse list titles, and -1 or an unknown
 * number reads as all.
 */
#include "base/records/filter/source_filter.h"

#include "base/intl/s.h"

QString SourceFilter::getTitle(int source)
{
    const S &s = S::current();
    switch (source) {
    case 0:
        return s.bill_source_by_hand();
    case 1:
        return s.bill_source_import();
    case 120:
        return s.repeattask_list_title();
    case 121:
        return s.installment_list_title();
    default:
        return s.all();
    }
}
