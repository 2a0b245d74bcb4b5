/*
 * Works out what the period switches offer: the chip list, a window of years and the filter behind
 * a segment. The window is kept as first_ and last_, where a step only moves first_ and fit() then
 * derives last_ again, so fit() has to follow each change of first_.
 */
#include "base/pickers/period_switch_model.h"

#include "base/utils/date_time_extension.h"

#include <algorithm>

QList<DateFilter> MonthSliderModel::chips(const QDate &today)
{
    QList<DateFilter> list;
    // Twelve years in all. With today in March 2026 the list runs from 2026 to 2015: 12 year
    // chips, 3 months of 2026 and 132 older months, 147 chips.
    for (int year = today.year(); year >= today.year() - 11; --year) {
        list.append(DateFilter::newYearFilter(year));
        const int lastMonth = year == today.year() ? today.month() : 12;
        for (int month = lastMonth; month >= 1; --month)
            list.append(DateFilter::create(year, month));
    }
    return list;
}

bool MonthSliderModel::isMarked(const DateFilter &chip, const DateFilter &current)
{
    return chip.year() == current.year() && chip.month() == current.month();
}

QString MonthSliderModel::label(const DateFilter &chip)
{
    if (chip.month() >= 1)
        return DateTimeExtension::formattedMonth(QDate(chip.year(), chip.month(), 1));
    return DateTimeExtension::formattedYear(QDate(chip.year(), 1, 1));
}

YearRangeWindow::YearRangeWindow(int span, int earliest, int latest, int currentYear)
    : span_(span)
    , earliest_(earliest)
    , latest_(latest)
    , first_(currentYear - span)
{
    fit();
}

void YearRangeWindow::fit()
{
    if (earliest_ >= 1 && first_ < earliest_)
        first_ = earliest_;
    if (latest_ >= 1 && first_ > latest_)
        first_ = latest_;
    // The right limit cuts the window instead of shifting it: span 4 and latest 2026 with first
    // 2025 give 2025-2026.
    last_ = first_ + span_;
    if (latest_ >= 1 && last_ > latest_)
        last_ = latest_;
}

bool YearRangeWindow::canStepLeft() const
{
    return !(earliest_ >= 1 && earliest_ >= first_);
}

bool YearRangeWindow::canStepRight() const
{
    return !(latest_ >= 1 && last_ >= latest_);
}

void YearRangeWindow::stepLeft()
{
    // With span 4, 2022-2026 becomes 2017-2021. An earliest year of 2019 makes it 2019-2023, which
    // overlaps the window just left.
    first_ -= span_ + 1;
    fit();
}

void YearRangeWindow::stepRight()
{
    first_ = last_ + 1;
    fit();
}

namespace {

QString yearsTitle(int first, int last)
{
    const QString firstText = DateTimeExtension::formattedYear(QDate(first, 1, 1));
    if (first < last)
        return firstText + u'-' + DateTimeExtension::formattedYear(QDate(last, 1, 1));
    return firstText;
}

} // namespace

QString YearRangeWindow::title() const
{
    return yearsTitle(first_, last_);
}

QString YearRangeWindow::shownTitle(int firstShown, int lastShown) const
{
    if (firstShown < 1 || lastShown < 1)
        return title();
    // Ordering the two years first lets months be drawn in either direction. std::clamp needs
    // first_ <= last_, which fit() ensures for a span of 0 or more.
    const int first = std::clamp(std::min(firstShown, lastShown), first_, last_);
    const int last = std::clamp(std::max(firstShown, lastShown), first_, last_);
    return yearsTitle(first, last);
}

int MonthYearSegment::segmentOf(const DateFilter &filter)
{
    return filter.year() >= 1 && filter.month() < 1 ? 1 : 0;
}

DateFilter MonthYearSegment::filterFor(const DateFilter &filter, int segment, const QDate &today)
{
    if (filter.year() >= 1) {
        // The filter's own month is not kept: 2023/05 with segment 0 chosen in August gives
        // 2023/08.
        return segment == 0 ? DateFilter::create(filter.year(), today.month())
                            : DateFilter::newYearFilter(filter.year());
    }
    return segment == 0 ? DateFilter::create(today.year(), today.month())
                        : DateFilter::newYearFilter(today.year());
}
