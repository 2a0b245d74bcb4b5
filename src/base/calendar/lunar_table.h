#pragma once

#include <QDate>

#include <optional>

// A date of the Chinese lunar calendar: the lunar year (the solar year its first month begins
// in), the month 1..12, the day 1..30 and whether the month is the year's leap month (which
// repeats the number of the month before it). Year 0 marks no date.
struct LunarDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;

    bool operator==(const LunarDate &) const = default;
};

// The lunar calendar of the solar dates 1901-01-01 .. 2099-12-31 from a table of the lunar
// years 1900 .. 2099: for each the date of its new year, the length of each month (29 or 30
// days) and which month, if any, is followed by a leap month. These are the official months,
// the new moon taken on the date it falls in Beijing time, also where it falls within minutes
// of midnight. The table and how it was made are in lunar_table.cpp.
namespace LunarTable {

// The first and the last solar date the table answers for.
QDate firstDate();
QDate lastDate();

// The lunar date of `date`; none when the date is invalid or outside firstDate() .. lastDate().
std::optional<LunarDate> lunarDate(QDate date);

} // namespace LunarTable
