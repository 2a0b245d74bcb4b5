#pragma once

#include "base/records/filter/date_filter.h"

#include <QDate>

#include <optional>

// The rules of the date filter drawer: four fixed periods (this year, last year, the last two
// years, all time) and a custom range of months.
//
// A custom range runs from the first day of the earlier month to the last day of the later one,
// whichever order the two months were chosen in.
class DateFilterDrawerState
{
public:
    enum class Choice { ThisYear, LastYear, TwoYears, All };

    // A given filter that one of the fixed choices (or this or last month) stands for marks
    // nothing; any other is taken over. The custom months start unset.
    explicit DateFilterDrawerState(const DateFilter &given);

    const std::optional<DateFilter> &filter() const { return filter_; }
    const std::optional<QDate> &customStart() const { return customStart_; }
    const std::optional<QDate> &customEnd() const { return customEnd_; }

    bool isMarked(Choice choice) const;
    // Clears the custom months and applies the choice; gives the filter to report.
    DateFilter choose(Choice choice);

    // The month filter the month chooser of the start (end) chip opens on: the month of the
    // drawer filter's range start (end), else the current month.
    DateFilter chooserFilterForStart() const;
    DateFilter chooserFilterForEnd() const;
    // The chooser's month becomes the custom start (end): its first day.
    void setCustomStart(const DateFilter &month);
    void setCustomEnd(const DateFilter &month);

    bool canConfirm() const { return customStart_ && customEnd_; }
    // Applies the custom range (both months must be set); the months stay set.
    DateFilter confirm();

private:
    DateFilter apply(DateFilter filter);
    static DateFilter chooserFilter(const std::optional<QDateTime> &end);

    std::optional<DateFilter> filter_;
    std::optional<QDate> customStart_;
    std::optional<QDate> customEnd_;
};
