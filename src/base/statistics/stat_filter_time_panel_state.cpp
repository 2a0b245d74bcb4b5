/*
 * Drives the period card on top of the filter column, which owns the actual period. This class
 * itself holds only the range being edited; presets, completed ranges and confirmed ranges all
 * pass through `updateFilter` to the column, which decides whether the page follows. Picking dates
 * in the live form therefore changes nothing but `custom` until `confirmCustom` runs.
 */
#include "base/statistics/stat_filter_time_panel_state.h"

#include "base/intl/s.h"
#include "base/statistics/stat_filter_column.h"
#include "base/texts/record_texts.h"
#include "base/utils/date_utils.h"

namespace {

// The preset table stores plain function pointers, which cannot point to member functions, hence
// this wrapper and the ones after it.
bool periodIsAll(const DateFilter &period)
{
    return period.isAll();
}

bool periodIsThisMonth(const DateFilter &period)
{
    return period.isThisMonth();
}

bool periodIsLastMonth(const DateFilter &period)
{
    return period.isLastMonth();
}

bool periodIsThisYear(const DateFilter &period)
{
    return period.isThisYear();
}

bool periodIsLastYear(const DateFilter &period)
{
    return period.isLastYear();
}

bool periodIsThis2Year(const DateFilter &period)
{
    return period.isThis2Year();
}

QDateTime dayStart(const QDate &date)
{
    return makeLocalDateTime(date.year(), date.month(), date.day());
}

} // namespace

StatFilterTimePanelState::StatFilterTimePanelState(
    StatFilterColumnState &column, const std::optional<DateFilter> &initial, QObject *parent)
    : QObject(parent)
    , custom(std::nullopt)
    , column_(column)
{
    if (!initial)
        return;
    if (!isFixedPreset(*initial))
        custom.set(*initial);
    // Set directly instead of through `updateFilter`, so opening the card does not make a live
    // page reload.
    column_.panelDate.set(*initial);
}

QList<StatPeriodPreset> StatFilterTimePanelState::presets(const QDate &today)
{
    const S &s = S::current();
    const int year = today.year();
    return {
        { s.all(), DateFilter(), periodIsAll },
        { s.date_filter_this_month(), DateFilter::newMonthFilter(), periodIsThisMonth },
        { s.date_filter_last_month(), DateFilter::newLastMonthFilter(), periodIsLastMonth },
        { s.date_filter_this_year(), DateFilter::newYearFilter(year), periodIsThisYear },
        { s.date_filter_last_year(), DateFilter::newYearFilter(year - 1), periodIsLastYear },
        { RecordTexts::twoYearsTitle(year), DateFilter::newMonthFilter().convertThis2Year(),
            periodIsThis2Year },
    };
}

bool StatFilterTimePanelState::isFixedPreset(const DateFilter &period)
{
    return period.isThisMonth() || period.isLastMonth() || period.isThisYear()
        || period.isLastYear() || period.isThis2Year();
}

bool StatFilterTimePanelState::applyAtOnce() const
{
    return column_.isLive();
}

const DateFilter &StatFilterTimePanelState::period() const
{
    return column_.panelDate.get();
}

void StatFilterTimePanelState::choosePreset(const DateFilter &filter)
{
    custom.set(std::nullopt);
    updateFilter(filter);
}

void StatFilterTimePanelState::checkCustomFilter(const QDate &date, bool isStart)
{
    // Works on a copy, so observers of `custom` get the finished range and not one with its ends
    // still inverted.
    DateFilter range = custom.get().value_or(DateFilter());
    std::optional<QDateTime> start = range.start();
    std::optional<QDateTime> end = range.end();
    const QDateTime picked = dayStart(date);
    if (isStart) {
        start = picked;
        // With 10 to 20 March set, picking 25 March as start leaves 25 March with no end. Picking
        // the 20th keeps both ends, since a range of one day is allowed.
        if (end && picked.date() > end->date())
            end.reset();
    } else {
        end = picked;
        if (start && picked.date() < start->date())
            start.reset();
    }
    range.setTimeRangeFilter(start, end);
    custom.set(range);
    // Only the deferred form writes here, and only once both ends have survived the checks above.
    if (!applyAtOnce() && start && end)
        updateFilter(range);
}

bool StatFilterTimePanelState::confirmShown() const
{
    const std::optional<DateFilter> &range = custom.get();
    return applyAtOnce() && range && range->start() && range->end();
}

void StatFilterTimePanelState::confirmCustom()
{
    const std::optional<DateFilter> &range = custom.get();
    if (!range || !range->start() || !range->end())
        return;
    // Built afresh so that only the two ends are carried over from the edited filter. `custom`
    // itself is left set, so the range can be adjusted and confirmed again.
    DateFilter period;
    period.setTimeRangeFilter(range->start(), range->end());
    updateFilter(period);
}

void StatFilterTimePanelState::updateFilter(const DateFilter &filter)
{
    column_.choosePeriod(filter);
}
