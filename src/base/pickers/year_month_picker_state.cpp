/*
 * Keeps the chooser's mode and its filter together. The constructor derives the mode from the
 * filter, onRangeConfig() sets both from a configuration, and the choose methods replace the
 * filter alone, leaving the mode as it was.
 */
#include "base/pickers/year_month_picker_state.h"

#include "base/utils/clock.h"

int YearMonthPickerState::defaultMaxYear()
{
    return Clock::now().date().year() + 10;
}

YearMonthPickerState::YearMonthPickerState(const DateFilter &current)
    : curDateFilter_(current)
{
    if (current.year() >= 1 && current.month() < 1)
        mode_ = Mode::Year;
    else if (current.isAll())
        mode_ = Mode::All;
    else
        mode_ = Mode::Month;
}

void YearMonthPickerState::onRangeConfig(const BookConfig &config)
{
    pickedConfig_ = config;
    // Set even when the same configuration is picked again, and not reset by a later choice.
    configChanged_ = true;
    const int year = Clock::now().date().year();
    if (config.range == QLatin1String("all")) {
        mode_ = Mode::All;
        curDateFilter_ = DateFilter();
    } else if (config.range == QLatin1String("y")) {
        mode_ = Mode::Year;
        curDateFilter_ = DateFilter::newYearFilter(year);
    } else {
        // Set explicitly, since the constructor would take a filter with a year but no month as
        // Mode::Year.
        mode_ = Mode::Month;
        curDateFilter_ = DateFilter::create(year, -1);
    }
}

DateFilter YearMonthPickerState::chooseMonth(const DateFilter &month)
{
    curDateFilter_ = month;
    return curDateFilter_;
}

DateFilter YearMonthPickerState::chooseYear(int year)
{
    curDateFilter_ = DateFilter::newYearFilter(year);
    return curDateFilter_;
}

DateFilter YearMonthPickerState::chooseAll()
{
    curDateFilter_ = DateFilter();
    return curDateFilter_;
}
