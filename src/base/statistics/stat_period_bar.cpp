/*
 * Moves the statistics page's period by a month or a year, words it, and applies a chosen one. The
 * `period_bar` functions keep no state and work only from the filter passed in.
 * `StatPeriodBarState::change` is what writes, and only after its throttle accepts, into the
 * `StatFilterHolders` it refers to.
 */
#include "base/statistics/stat_period_bar.h"

#include "base/intl/s.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/utils/date_time_extension.h"

namespace period_bar {

bool supportsQuickSwitch(const DateFilter &period)
{
    return period.year() >= 1;
}

std::optional<DateFilter> step(
    const DateFilter &period, bool previous, const std::optional<QDateTime> &latest)
{
    if (period.year() < 1)
        return std::nullopt;
    // A month below 1 marks a year filter. Only the years are compared here: with `latest` on 10
    // March 2024, 2023 steps on to 2024, but 2024 does not step to 2025.
    if (period.month() < 1) {
        const int year = period.year() + (previous ? -1 : 1);
        if (year < 1)
            return std::nullopt;
        if (latest && year > latest->date().year())
            return std::nullopt;
        return DateFilter::newYearFilter(year);
    }
    int year = period.year();
    int month = period.month() + (previous ? -1 : 1);
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    if (year < 1)
        return std::nullopt;
    // The month's first midnight is compared, so the month holding `latest` stays reachable: for
    // 10 March 2024, February steps to March, and March is refused April.
    if (latest && QDateTime(QDate(year, month, 1), QTime(0, 0)) > *latest)
        return std::nullopt;
    DateFilter next = DateFilter::newMonthFilter();
    next.setMonthFilter(year, month);
    return next;
}

DateFilter chooserStart(const DateFilter &period)
{
    return period.year() >= 1 ? period : DateFilter::newMonthFilter();
}

QString title(const DateFilter &period)
{
    switch (period.kind()) {
    case DateFilter::Kind::Month:
        return DateTimeExtension::formattedMonth(QDate(period.year(), period.month(), 1));
    case DateFilter::Kind::Year:
        return DateTimeExtension::formattedYear(QDate(period.year(), 1, 1));
    case DateFilter::Kind::Range:
    case DateFilter::Kind::Incomplete: {
        const auto side = [](const std::optional<QDateTime> &t) {
            return t ? DateTimeExtension::formattedDate(t->date()) : QString();
        };
        return side(period.start()) + QStringLiteral(" ~ ") + side(period.end());
    }
    case DateFilter::Kind::All:
        break;
    }
    return S::current().all();
}

} // namespace period_bar

bool StatPeriodBarState::change(int year, int month)
{
    // Asked first, so a refused change leaves the holders untouched.
    if (!throttle_.tryAccept())
        return false;
    holders_.choosePeriod(DateFilter::create(year, month));
    return true;
}
