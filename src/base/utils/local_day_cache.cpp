#include "base/utils/local_day_cache.h"

#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <QDate>

namespace {

LocalDay dayOf(const QDate &date)
{
    return LocalDay { date.year(), date.month(), date.day() };
}

} // namespace

LocalDay LocalDayCache::of(qint64 seconds)
{
    if (valid_ && seconds >= start_ && seconds <= end_)
        return day_;
    const QDate date = localDate(seconds);
    day_ = dayOf(date);
    start_ = getStartOfDay(seconds);
    end_ = getEndOfDay(seconds);
    // Keep the bounds only when they hold the time and both read back as the same day; a zone
    // change around midnight that breaks this costs a conversion per time, never a wrong day.
    valid_ = start_ <= seconds && seconds <= end_ && localDate(start_) == date
        && localDate(end_) == date;
    return day_;
}
