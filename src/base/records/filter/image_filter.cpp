/*
 * Turns an image-filter value into a localized caption; values besides 1 and 0 read as all.
 */
#include "base/records/filter/image_filter.h"

#include "base/intl/s.h"

QString ImageFilter::getTitle(int value)
{
    const S &s = S::current();
    if (value == 1)
        return s.bill_image_has();
    if (value == 0)
        return s.bill_image_none();
    return s.all();
}
