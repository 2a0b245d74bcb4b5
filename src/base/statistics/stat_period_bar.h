#pragma once

#include "base/records/filter/date_filter.h"
#include "base/utils/click_throttle.h"

#include <QDateTime>

#include <functional>
#include <optional>

class StatFilterHolders;

// The rules of the period bar: arrows step a month or a year filter; any other period has no
// arrows.
namespace period_bar {

// Whether the arrows show: a year or a month filter (a year of 1 or more).
bool supportsQuickSwitch(const DateFilter &period);

// The period one step back (`previous`) or on, or none when the step is refused: a period
// without arrows, a year below 1 (year 0 would read as "no year"), or a new period starting
// after `latest`. January back gives December of the year before, December on January after.
std::optional<DateFilter> step(
    const DateFilter &period, bool previous, const std::optional<QDateTime> &latest = std::nullopt);

// The period the year-month chooser opens on: the period itself for a year or a month, else the
// current month.
DateFilter chooserStart(const DateFilter &period);

// The title of a period: "3/2024"-like for a month, the year for a year, "from ~ to" for a
// range (one side may be missing), the text of "all" otherwise.
QString title(const DateFilter &period);

} // namespace period_bar

// The period bar of the statistics page: a change becomes the page's period and reloads, at
// most one per 300 ms on the monotonic clock, so a burst of arrow taps starts one computation.
class StatPeriodBarState
{
public:
    explicit StatPeriodBarState(StatFilterHolders &holders)
        : holders_(holders)
    { }

    // A month filter of `year`/`month`, or a year filter for a month below 1. False when
    // refused by the 300 ms rule.
    bool change(int year, int month);

private:
    StatFilterHolders &holders_;
    ClickThrottle throttle_ { 300 };
};
