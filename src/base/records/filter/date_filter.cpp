/*
 * Holds a period and turns it into bounds in seconds and into the key and value of a request. The
 * setters keep year and month apart from the range ends by clearing one when the other is set, and
 * kind() then derives the period's type from what remains. The bounds, key, value and copying all
 * branch on kind(), so a change to its order of tests affects them all. Questions about the
 * current period read the clock at each call, so their answers change with the date.
 */
#include "base/records/filter/date_filter.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

namespace {

QDate today()
{
    return Clock::now().date();
}

} // namespace

DateFilter DateFilter::create(int year, int month)
{
    DateFilter filter;
    filter.year_ = year;
    filter.month_ = month;
    return filter;
}

DateFilter DateFilter::newMonthFilter(int year, int month)
{
    // Unless both are positive, both are replaced: year 2020 with month 0 gives the current month,
    // not one in 2020.
    if (year > 0 && month > 0)
        return create(year, month);
    const QDate now = today();
    return create(now.year(), now.month());
}

DateFilter DateFilter::newYearFilter(int year)
{
    return create(year, -1);
}

DateFilter DateFilter::newLastMonthFilter()
{
    // QDate carries over the year and shortens the day where needed, so 31 March gives a day in
    // February and January gives December.
    const QDate last = today().addMonths(-1);
    return create(last.year(), last.month());
}

std::optional<DateFilter> DateFilter::convertLastDateFilter(const DateFilter &filter)
{
    switch (filter.kind()) {
    case Kind::Year:
        return newYearFilter(filter.year_ - 1);
    case Kind::Month:
        if (filter.month_ == 1)
            return create(filter.year_ - 1, 12);
        return create(filter.year_, filter.month_ - 1);
    default:
        return std::nullopt;
    }
}

DateFilter &DateFilter::setMonthFilter(int year, int month)
{
    year_ = year;
    month_ = month;
    // The range has to go: kind() tests the year first, but a leftover range would surface with a
    // year of 0 or less and would break equality.
    start_.reset();
    end_.reset();
    return *this;
}

DateFilter &DateFilter::setYearFilter(int year)
{
    return setMonthFilter(year, -1);
}

DateFilter &DateFilter::setTimeRangeFilter(
    std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    start_ = std::move(start);
    end_ = std::move(end);
    // A year left above 0 would win in kind() and hide the range.
    year_ = -1;
    month_ = -1;
    return *this;
}

DateFilter &DateFilter::setSingleDayFilter(qint64 seconds)
{
    return setTimeRangeFilter(
        localDateTime(getStartOfDay(seconds)), localDateTime(getEndOfDay(seconds)));
}

DateFilter &DateFilter::convertThis2Year()
{
    const int year = today().year();
    // The end is midnight at the start of 31 December, yet getEndDayInSec extends it to the end of
    // that day.
    return setTimeRangeFilter(makeLocalDateTime(year - 1, 1, 1), makeLocalDateTime(year, 12, 31));
}

void DateFilter::copy(const DateFilter &other)
{
    switch (other.kind()) {
    case Kind::Month:
    case Kind::Year:
        // A year filter passes on its month of 0 or less, so the copy is a year filter too.
        setMonthFilter(other.year_, other.month_);
        break;
    case Kind::Range:
        setTimeRangeFilter(other.start_, other.end_);
        break;
    case Kind::All:
        setTimeRangeFilter(std::nullopt, std::nullopt);
        break;
    case Kind::Incomplete:
        break;
    }
}

DateFilter::Kind DateFilter::kind() const
{
    // Month is tested before year because a month filter also has a year above 0; a month without
    // a year is ignored.
    if (year_ > 0 && month_ > 0)
        return Kind::Month;
    if (year_ > 0)
        return Kind::Year;
    if (start_ && end_)
        return Kind::Range;
    if (!start_ && !end_)
        return Kind::All;
    return Kind::Incomplete;
}

bool DateFilter::isThisYear() const
{
    return kind() == Kind::Year && year_ == today().year();
}

bool DateFilter::isLastYear() const
{
    return kind() == Kind::Year && year_ == today().year() - 1;
}

bool DateFilter::isThisMonth() const
{
    // The date is read once, so that year and month belong to the same day even around midnight.
    const QDate now = today();
    return kind() == Kind::Month && year_ == now.year() && month_ == now.month();
}

bool DateFilter::isLastMonth() const
{
    const QDate last = today().addMonths(-1);
    return kind() == Kind::Month && year_ == last.year() && month_ == last.month();
}

bool DateFilter::isThis2Year() const
{
    if (!start_ || !end_)
        return false;
    const int year = today().year();
    return *start_ == makeLocalDateTime(year - 1, 1, 1) && *end_ == makeLocalDateTime(year, 12, 31);
}

qint64 DateFilter::getStartDayInSec() const
{
    switch (kind()) {
    case Kind::Month:
        return secondsOf(makeLocalDateTime(year_, month_, 1));
    case Kind::Year:
        return secondsOf(makeLocalDateTime(year_, 1, 1));
    default:
        // A range start is moved back to the beginning of its local day; without a start the
        // period begins at the epoch.
        return start_ ? getStartOfDay(secondsOf(*start_)) : 0;
    }
}

qint64 DateFilter::getEndDayInSec() const
{
    switch (kind()) {
    case Kind::Month:
        // One second before the next month begins, so the month's length is not needed: February
        // 2024 ends just before 1 March. For December the month passed is 13, which
        // makeLocalDateTime must carry into the next January.
        return secondsOf(makeLocalDateTime(year_, month_ + 1, 1)) - 1;
    case Kind::Year:
        return secondsOf(makeLocalDateTime(year_ + 1, 1, 1)) - 1;
    default:
        // 23:59:59 of the end's local day, so that a day of 23 or 25 hours (daylight saving)
        // is covered exactly.
        if (end_)
            return getEndOfDay(secondsOf(*end_));
        // No end: a moment centuries ahead.
        return Clock::nowMs() * 10 / 1000 - 1;
    }
}

int DateFilter::getDayCountOfMonthFilter() const
{
    // Meant for month filters: any other kind fails this test and passes its year and month on as
    // they are, possibly -1.
    if (isThisMonth())
        return today().day();
    return getLastDateOfMonth(year_, month_);
}

int DateFilter::getMonthCountOfYearFilter() const
{
    const QDate now = today();
    // Only the current year is cut short; past and future years alike count 12.
    if (year_ == now.year())
        return now.month();
    return 12;
}

QString DateFilter::getKey() const
{
    switch (kind()) {
    case Kind::Month:
        return QStringLiteral("month");
    case Kind::Year:
        return QStringLiteral("year");
    default:
        return QStringLiteral("date");
    }
}

QString DateFilter::getValue() const
{
    switch (kind()) {
    case Kind::Month:
        // March 2024 gives "2024,3", without a leading zero.
        return QStringLiteral("%1,%2").arg(year_).arg(month_);
    case Kind::Year:
        return QString::number(year_);
    case Kind::Range:
        // The bounds are widened to whole local days, so times of day set on the range do not
        // reach the request.
        return QStringLiteral("%1,%2").arg(getStartDayInSec()).arg(getEndDayInSec());
    default:
        // All time and an incomplete range share this value, and both use the key "date".
        return QStringLiteral("-1");
    }
}
