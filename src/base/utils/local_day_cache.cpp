#include "base/utils/local_day_cache.h"

#include "base/utils/date_utils.h"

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
    const QDate date = localDateTime(seconds).date();
    day_ = dayOf(date);
    start_ = getStartOfDay(seconds);
    end_ = getEndOfDay(seconds);
    // Keep the bounds only when they hold the time and both read back as the same day; a zone
    // change around midnight that breaks this costs a conversion per time, never a wrong day.
    valid_ = start_ <= seconds && seconds <= end_ && localDateTime(start_).date() == date
        && localDateTime(end_).date() == date;
    return day_;
}
