#pragma once

#include "base/records/filter/base_filter.h"

#include <QDateTime>

#include <optional>

// The period a page or request works on: a month, a year, a free range of days, or all time.
//
// The kind follows from the members, tested in this order: a year above 0 with a month above 0
// is a month; a year above 0 alone is a year; otherwise both range ends make a range, neither
// makes "all", and exactly one makes an incomplete filter (value "-1", title "ErrorDate").
// Every bound is in epoch seconds of local time and inclusive.
class DateFilter final : public TextFilter
{
public:
    enum class Kind { Month, Year, Range, All, Incomplete };

    // A new filter covers all time.
    DateFilter() = default;

    // A filter of `year` and `month` (-1 for a year filter).
    static DateFilter create(int year, int month = -1);
    // The month filter of `year`/`month` when both are positive, else of the current local month.
    static DateFilter newMonthFilter(int year = -1, int month = -1);
    static DateFilter newYearFilter(int year);
    // The calendar month before the current one.
    static DateFilter newLastMonthFilter();
    // The period before `filter`: the year before a year, the month before a month (January
    // gives December of the year before); none for any other kind.
    static std::optional<DateFilter> convertLastDateFilter(const DateFilter &filter);

    // Sets year and month and clears the range.
    DateFilter &setMonthFilter(int year, int month);
    DateFilter &setYearFilter(int year);
    // Sets the range and clears year and month.
    DateFilter &setTimeRangeFilter(std::optional<QDateTime> start, std::optional<QDateTime> end);
    // The local day holding `seconds`, from 00:00:00 to 23:59:59.
    DateFilter &setSingleDayFilter(qint64 seconds);
    // From 1 January of last year 00:00:00 to 31 December of this year 00:00:00.
    DateFilter &convertThis2Year();
    // Takes over the period of `other`; an incomplete `other` changes nothing.
    void copy(const DateFilter &other);

    Kind kind() const;
    int year() const { return year_; }
    int month() const { return month_; }
    const std::optional<QDateTime> &start() const { return start_; }
    const std::optional<QDateTime> &end() const { return end_; }

    bool isAll() const { return kind() == Kind::All; }
    bool isThisYear() const;
    bool isLastYear() const;
    bool isThisMonth() const;
    bool isLastMonth() const;
    bool isThis2Year() const;

    // First and last second of the period, both inclusive.
    qint64 getStartDayInSec() const;
    qint64 getEndDayInSec() const;
    // Today's day number for the current month, else the number of days of the filter's month.
    int getDayCountOfMonthFilter() const;
    // The current month number for the current year, else 12.
    int getMonthCountOfYearFilter() const;

    QString getKey() const override;
    QString getValue() const override;

    friend bool operator==(const DateFilter &a, const DateFilter &b)
    {
        return a.year_ == b.year_ && a.month_ == b.month_ && a.start_ == b.start_
            && a.end_ == b.end_;
    }

private:
    int year_ = -1;
    int month_ = -1;
    std::optional<QDateTime> start_;
    std::optional<QDateTime> end_;
};
