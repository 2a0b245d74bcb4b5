#pragma once

#include "base/records/stat/base_stat.h"

#include <QString>

// One row of a time series of statistics (a day, a month or a year), or its average row.
class TimeGroupStat : public BaseStat
{
public:
    bool isAverage = false; // the average row of the series
    qint64 periodCount = 0; // the number of periods the average row divides by
};

class DayStat : public TimeGroupStat
{
public:
    QString title;
    qint64 time = -1; // epoch seconds of the day; -1 on the average row
};

class MonthStat : public TimeGroupStat
{
public:
    QString title;
    qint64 month = -1; // -1 on the average row

    // "month=", the month, a blank and a short text of the totals.
    QString toString() const;
};

class YearStat : public TimeGroupStat
{
public:
    QString title;
    qint64 year = -1; // -1 on the average row

    // "year=", the year, a blank and a short text of the totals.
    QString toString() const;
};
