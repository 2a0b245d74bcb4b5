/*
 * Keeps the choice of a date panel: a list of ready periods and a custom range whose ends are
 * picked one at a time. Picking a date creates `custom_`, and while it is set no preset is marked;
 * choosing a preset clears it. The caller's filter is never changed: choosePreset and confirm
 * return the one to use.
 */
#include "base/statistics/category_date_panel_model.h"

#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/date_utils.h"

#include <QDateTime>

namespace {

QDateTime panelStartOf(const QDate &date)
{
    // The day's first valid moment, which is not 00:00 where a clock change skips midnight.
    return date.startOfDay();
}

DateFilter panelTwoYears()
{
    // convertThis2Year works in place, so a month filter serves as its base.
    DateFilter filter = DateFilter::newMonthFilter();
    filter.convertThis2Year();
    return filter;
}

} // namespace

QList<CategoryDatePanelModel::Preset> CategoryDatePanelModel::presets(
    const DateFilter &current, const QDate &today) const
{
    const S &s = S::current();
    const int year = today.year();
    const bool none = custom_.has_value();
    return {
        { s.date_filter_this_month(), DateFilter::newMonthFilter(),
            !none && current.isThisMonth() },
        { s.date_filter_last_month(), DateFilter::newLastMonthFilter(),
            !none && current.isLastMonth() },
        { s.date_filter_this_year(), DateFilter::newYearFilter(year),
            !none && current.isThisYear() },
        { s.date_filter_last_year(), DateFilter::newYearFilter(year - 1),
            !none && current.isLastYear() },
        { RecordTexts::twoYearsTitle(year), panelTwoYears(), !none && current.isThis2Year() },
        { s.all(), DateFilter(), !none && current.isAll() },
    };
}

DateFilter CategoryDatePanelModel::choosePreset(int index, const QDate &today)
{
    custom_.reset();
    // The empty filter only affects the marks, which are not used here. An index outside the list
    // gives a default preset's filter.
    return presets(DateFilter(), today).value(index).filter;
}

QDate CategoryDatePanelModel::startPickerDate(const DateFilter &current, const QDate &today)
{
    return current.start() ? current.start()->date() : today;
}

QDate CategoryDatePanelModel::endPickerDate(const DateFilter &current, const QDate &today)
{
    return current.end() ? current.end()->date() : today;
}

void CategoryDatePanelModel::pickStart(const QDate &date)
{
    // The first pick starts from the current month's filter, which supplies the end not picked
    // yet.
    if (!custom_)
        custom_ = DateFilter::newMonthFilter();
    // Read first, because the call below sets both ends at once.
    const std::optional<QDateTime> end = custom_->end();
    custom_->setTimeRangeFilter(panelStartOf(date), end);
}

void CategoryDatePanelModel::pickEnd(const QDate &date)
{
    if (!custom_)
        custom_ = DateFilter::newMonthFilter();
    const std::optional<QDateTime> start = custom_->start();
    custom_->setTimeRangeFilter(start, panelStartOf(date));
}

std::optional<QString> CategoryDatePanelModel::startText() const
{
    if (!custom_ || !custom_->start())
        return std::nullopt;
    return format2Date(*custom_->start());
}

std::optional<QString> CategoryDatePanelModel::endText() const
{
    if (!custom_ || !custom_->end())
        return std::nullopt;
    return format2Date(*custom_->end());
}

std::optional<DateFilter> CategoryDatePanelModel::confirm() const
{
    if (!custom_)
        return std::nullopt;
    // Works on a copy, so the panel's texts keep the ends as picked.
    DateFilter filter = *custom_;
    // Ends picked in reverse are swapped: 20 March to 5 March becomes 5 to 20 March.
    if (filter.start() && filter.end() && filter.start()->date() > filter.end()->date())
        filter.setTimeRangeFilter(*filter.end(), *filter.start());
    return filter;
}
