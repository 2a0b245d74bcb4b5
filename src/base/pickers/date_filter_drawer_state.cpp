/*
 * Keeps the selection made in the date filter drawer and turns it into a DateFilter. Fixed periods
 * and the custom range both end in apply(), which stores the filter and hands the same one back
 * for reporting. The custom months are held apart from the stored filter and reach it only through
 * confirm(), so both have to be set before that call.
 */
#include "base/pickers/date_filter_drawer_state.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <utility>

DateFilterDrawerState::DateFilterDrawerState(const DateFilter &given)
{
    // A match leaves filter_ empty, so isMarked() is false for every choice. isAll() is not among
    // these tests: an all-time filter that passes them is copied below.
    if (given.isThisMonth() || given.isLastMonth() || given.isLastYear() || given.isThisYear()
        || given.isThis2Year())
        return;
    DateFilter copy;
    copy.copy(given);
    filter_ = copy;
}

bool DateFilterDrawerState::isMarked(Choice choice) const
{
    if (!filter_)
        return false;
    switch (choice) {
    case Choice::ThisYear:
        return filter_->isThisYear();
    case Choice::LastYear:
        return filter_->isLastYear();
    case Choice::TwoYears:
        return filter_->isThis2Year();
    case Choice::All:
        return filter_->isAll();
    }
    return false;
}

DateFilter DateFilterDrawerState::apply(DateFilter filter)
{
    filter_ = filter;
    return filter;
}

DateFilter DateFilterDrawerState::choose(Choice choice)
{
    // Dropping both months makes canConfirm() false again, so an earlier custom range can't be
    // confirmed over the fixed period.
    customStart_.reset();
    customEnd_.reset();
    const int year = Clock::now().date().year();
    switch (choice) {
    case Choice::ThisYear:
        return apply(DateFilter::newYearFilter(year));
    case Choice::LastYear:
        return apply(DateFilter::newYearFilter(year - 1));
    case Choice::TwoYears:
        return apply(DateFilter().convertThis2Year());
    case Choice::All:
        return apply(DateFilter());
    }
    return apply(DateFilter());
}

// Serves both chips: `end` is whichever bound the caller passes, and only its year and month
// count.
DateFilter DateFilterDrawerState::chooserFilter(const std::optional<QDateTime> &end)
{
    if (end)
        return DateFilter::create(end->date().year(), end->date().month());
    return DateFilter::newMonthFilter();
}

DateFilter DateFilterDrawerState::chooserFilterForStart() const
{
    return chooserFilter(filter_ ? filter_->start() : std::nullopt);
}

DateFilter DateFilterDrawerState::chooserFilterForEnd() const
{
    return chooserFilter(filter_ ? filter_->end() : std::nullopt);
}

void DateFilterDrawerState::setCustomStart(const DateFilter &month)
{
    customStart_ = QDate(month.year(), month.month(), 1);
}

void DateFilterDrawerState::setCustomEnd(const DateFilter &month)
{
    customEnd_ = QDate(month.year(), month.month(), 1);
}

DateFilter DateFilterDrawerState::confirm()
{
    // Both are dereferenced unchecked, so canConfirm() must hold here. March 2024 as start and
    // January 2024 as end are swapped and give 1 January to 31 March 2024.
    QDate first = *customStart_;
    QDate last = *customEnd_;
    if (last < first)
        std::swap(first, last);
    // The range bound is a day: the later month counts whole, up to its last day.
    const QDateTime start = makeLocalDateTime(first.year(), first.month(), 1);
    const QDateTime end = makeLocalDateTime(
        last.year(), last.month(), getLastDateOfMonth(last.year(), last.month()));
    return apply(DateFilter().setTimeRangeFilter(start, end));
}
