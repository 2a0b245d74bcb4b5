#pragma once

#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"

#include <optional>

// The rules of the year-month chooser: which chooser it shows (months, years or all time), the
// filter being chosen, and the display configuration picked in its display-mode section.
class YearMonthPickerState
{
public:
    enum class Mode { Month, Year, All };

    static constexpr int kFirstYear = 1990;
    // The last year offered when the caller names none: the current year + 10.
    static int defaultMaxYear();

    explicit YearMonthPickerState(const DateFilter &current);

    Mode mode() const { return mode_; }
    const DateFilter &curDateFilter() const { return curDateFilter_; }
    const std::optional<BookConfig> &pickedConfig() const { return pickedConfig_; }
    bool configChanged() const { return configChanged_; }

    // The display-mode section picked `config`: "all" shows the all-time tip, "y" the year grid
    // on the current year, anything else the month grid on the current year with no month
    // marked. Nothing is reported until a choice is made.
    void onRangeConfig(const BookConfig &config);

    // A choice; each gives the filter to report.
    DateFilter chooseMonth(const DateFilter &month);
    DateFilter chooseYear(int year);
    DateFilter chooseAll();

private:
    Mode mode_ = Mode::Month;
    DateFilter curDateFilter_;
    std::optional<BookConfig> pickedConfig_;
    bool configChanged_ = false;
};
