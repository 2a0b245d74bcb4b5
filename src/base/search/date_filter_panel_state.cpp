/*
 * Turns chip taps and picked days into one working period and works out everything shown from that
 * period again at each call, so the selected chip and the titles follow it without flags of their
 * own. Ready chips and picked years or months replace the period and return it in the same call. A
 * custom range is built in steps instead: each picked day sets one end, in either order, and
 * confirm orders the two. The two-year range does not count as custom, so its ends are neither
 * titled nor carried into a new range.
 */
#include "base/search/date_filter_panel_state.h"

#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"

namespace {

QDate dateFilterToday()
{
    return Clock::now().date();
}

// Both picked ends pass through here, so picking the same day twice gives two equal values.
QDateTime dayStartOf(QDate day)
{
    return makeLocalDateTime(day.year(), day.month(), day.day());
}

bool isYearFilter(const DateFilter &filter)
{
    return filter.kind() == DateFilter::Kind::Year;
}

bool isMonthFilter(const DateFilter &filter)
{
    return filter.kind() == DateFilter::Kind::Month;
}

} // namespace

QList<DateFilterPanelState::Chip> DateFilterPanelState::chips()
{
    return { Chip::All, Chip::ThisMonth, Chip::LastMonth, Chip::ThisYear, Chip::LastYear,
        Chip::TwoYears, Chip::YearPicker, Chip::MonthPicker };
}

bool DateFilterPanelState::isSelected(Chip chip) const
{
    // With no default label, a compiler can warn when a chip added to the enum is not handled
    // here.
    switch (chip) {
    case Chip::All:
        return working_.isAll();
    case Chip::ThisMonth:
        return working_.isThisMonth();
    case Chip::LastMonth:
        return working_.isLastMonth();
    case Chip::ThisYear:
        return working_.isThisYear();
    case Chip::LastYear:
        return working_.isLastYear();
    case Chip::TwoYears:
        return working_.isThis2Year();
    case Chip::YearPicker:
        // The picker chip lights up only for a year that no ready chip covers: with today in 2025,
        // a working year of 2021 selects it, while 2024 selects Chip::LastYear.
        return isYearFilter(working_) && !working_.isThisYear() && !working_.isLastYear();
    case Chip::MonthPicker:
        return isMonthFilter(working_) && !working_.isThisMonth() && !working_.isLastMonth();
    }
    return false;
}

QString DateFilterPanelState::title(Chip chip) const
{
    const S &s = S::current();
    const int year = dateFilterToday().year();
    switch (chip) {
    case Chip::All:
        return s.all();
    case Chip::ThisMonth:
        return s.date_filter_this_month();
    case Chip::LastMonth:
        return s.date_filter_last_month();
    case Chip::ThisYear:
        return s.date_filter_this_year();
    case Chip::LastYear:
        return s.date_filter_last_year();
    case Chip::TwoYears:
        // In 2025 this joins the titles of 2024 and 2025.
        return DateTimeExtension::formattedYear(QDate(year - 1, 1, 1)) + QStringLiteral(" ~ ")
            + DateTimeExtension::formattedYear(QDate(year, 1, 1));
    case Chip::YearPicker:
        return isSelected(chip) ? DateTimeExtension::formattedYear(QDate(working_.year(), 1, 1))
                                : s.x_year();
    case Chip::MonthPicker:
        return isSelected(chip)
            ? DateTimeExtension::formattedMonth(QDate(working_.year(), working_.month(), 1))
            : s.x_year_y_month();
    }
    return {};
}

DateFilter DateFilterPanelState::choose(Chip chip)
{
    // Read once, so the year and month passed on belong to the same day even if midnight passes
    // during the call.
    const QDate today = dateFilterToday();
    switch (chip) {
    case Chip::All:
        working_ = DateFilter();
        break;
    case Chip::ThisMonth:
        working_ = DateFilter::newMonthFilter(today.year(), today.month());
        break;
    case Chip::LastMonth:
        working_ = DateFilter::newLastMonthFilter();
        break;
    case Chip::ThisYear:
        working_ = DateFilter::newYearFilter(today.year());
        break;
    case Chip::LastYear:
        working_ = DateFilter::newYearFilter(today.year() - 1);
        break;
    case Chip::TwoYears:
        // The conversion works in place, so it starts from a fresh filter and not from the
        // previous choice.
        working_ = DateFilter();
        working_.convertThis2Year();
        break;
    case Chip::YearPicker:
    case Chip::MonthPicker:
        break; // the pickers report through choosePicked
    }
    return working_;
}

DateFilter DateFilterPanelState::yearPickerStart() const
{
    // A working month does not count here: with May 2021 chosen and today in 2025, the year picker
    // opens on 2025.
    const int year = isYearFilter(working_) ? working_.year() : dateFilterToday().year();
    return DateFilter::newYearFilter(year);
}

DateFilter DateFilterPanelState::monthPickerStart() const
{
    if (isMonthFilter(working_))
        return DateFilter::newMonthFilter(working_.year(), working_.month());
    const QDate today = dateFilterToday();
    return DateFilter::newMonthFilter(today.year(), today.month());
}

DateFilter DateFilterPanelState::choosePicked(const DateFilter &picked)
{
    working_.copy(picked);
    return working_;
}

bool DateFilterPanelState::isCustom() const
{
    return (working_.start() || working_.end()) && !working_.isThis2Year();
}

QString DateFilterPanelState::startTitle() const
{
    // startSelected has already checked that a start exists, which the dereference needs.
    return startSelected() ? DateTimeExtension::formattedDate(working_.start()->date())
                           : S::current().common_start_date();
}

QString DateFilterPanelState::endTitle() const
{
    return endSelected() ? DateTimeExtension::formattedDate(working_.end()->date())
                         : S::current().common_end_date();
}

QDate DateFilterPanelState::startPickerDay() const
{
    // Unlike the title, this uses whatever start the period holds, without excluding the two-year
    // range.
    return working_.start() ? working_.start()->date() : dateFilterToday();
}

QDate DateFilterPanelState::endPickerDay() const
{
    return working_.end() ? working_.end()->date() : dateFilterToday();
}

void DateFilterPanelState::pickStart(QDate day)
{
    if (!day.isValid())
        return;
    // Copied out before the period is rewritten. The ends are not compared here, so a start later
    // than the end stays that way until confirm.
    const std::optional<QDateTime> end = working_.isThis2Year() ? std::nullopt : working_.end();
    working_.setTimeRangeFilter(dayStartOf(day), end);
}

void DateFilterPanelState::pickEnd(QDate day)
{
    if (!day.isValid())
        return;
    const std::optional<QDateTime> start = working_.isThis2Year() ? std::nullopt : working_.start();
    working_.setTimeRangeFilter(start, dayStartOf(day));
}

bool DateFilterPanelState::showsConfirm() const
{
    return working_.start() && working_.end() && !working_.isThis2Year();
}

DateFilter DateFilterPanelState::confirm()
{
    // Both ends must exist before they are dereferenced. A range from 20 May to 3 May is passed
    // back as 3 May to 20 May; equal ends are left alone.
    if (working_.start() && working_.end() && *working_.start() > *working_.end())
        working_.setTimeRangeFilter(working_.end(), working_.start());
    return working_;
}
