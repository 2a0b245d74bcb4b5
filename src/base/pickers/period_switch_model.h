#pragma once

#include "base/records/filter/date_filter.h"

#include <QDate>
#include <QList>
#include <QString>

// The rules of the period switches: the chips of the month slider, the window of the year-range
// switch and the two segments of the month/year switch.
class MonthSliderModel
{
public:
    // For each year from today's back eleven more: its year filter, then its month filters from
    // December (this year: from the current month) down to January.
    static QList<DateFilter> chips(const QDate &today);
    // A chip is marked when its year and month equal those of `current`.
    static bool isMarked(const DateFilter &chip, const DateFilter &current);
    // The chip's label: the year in the year pattern, or year and month in the year-month one.
    static QString label(const DateFilter &chip);
};

// A window of years (first .. first + span) stepped left and right inside optional limits.
class YearRangeWindow
{
public:
    // `earliest`/`latest` below 1 mean no limit. Starts at (current year - span), fitted.
    YearRangeWindow(int span, int earliest, int latest, int currentYear);

    int first() const { return first_; }
    int last() const { return last_; }
    bool canStepLeft() const;
    bool canStepRight() const;
    // One window back (first - (span + 1)) or on (last + 1), fitted to the limits.
    void stepLeft();
    void stepRight();
    // "2022-2026" in the display language's year pattern; the first year alone when the window
    // holds one year.
    QString title() const;
    // The title of the years shown in the window: from `firstShown` to `lastShown` (the years of
    // the first and the last month drawn), kept inside the window; the window's title when
    // nothing is shown (a year below 1). Months from 2025/08 to 2026/12 in 2022-2026 give
    // "2025-2026".
    QString shownTitle(int firstShown, int lastShown) const;

private:
    void fit();

    int span_;
    int earliest_;
    int latest_;
    int first_ = 0;
    int last_ = 0;
};

// The month/year switch: segment 0 months, segment 1 years.
class MonthYearSegment
{
public:
    static int segmentOf(const DateFilter &filter);
    // The filter that choosing `segment` gives: within the filter's year when it has one (the
    // current month for the month segment), else the current month or year.
    static DateFilter filterFor(const DateFilter &filter, int segment, const QDate &today);
};
