#pragma once

#include "base/calendar/lunar_table.h"

#include <QDate>
#include <QMap>
#include <QString>

// The Chinese lunar day of a solar date. The dates of LunarTable's range (1901 .. 2099) come
// from that table of the official months; ICU's Chinese calendar answers for the others (it
// puts a new moon within minutes of midnight in Beijing time on the wrong day now and then,
// which shifts a whole month by a day, so it is used only where there is no table).
namespace LunarDay {

// The lunar date of the local date `date`; year 0 when the date is invalid or ICU fails.
LunarDate lunarDate(QDate date);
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
