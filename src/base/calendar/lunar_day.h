#pragma once

#include <QDate>
#include <QMap>
#include <QString>

// The Chinese lunar day of a solar date, from ICU's Chinese calendar.
namespace LunarDay {

// The lunar day number (1..30) of the local date `date`; 0 when the date is invalid or ICU
// fails.
int lunarDayNumber(QDate date);
// Whether `date` falls in a leap month of the lunar year (false when ICU fails).
bool isLeapMonth(QDate date);
// The name of a lunar day number: 1 "初一" .. 10 "初十", 11 "十一" .. 19 "十九", 20 "二十",
// 21 "廿一" .. 29 "廿九", 30 "三十"; "" for any other number.
QString dayName(int number);
// The names of every day of the month, under their day numbers 1 .. last day.
QMap<int, QString> namesOfMonth(int year, int month);

} // namespace LunarDay
