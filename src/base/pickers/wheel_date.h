#pragma once

#include <QDateTime>

// The values of the number wheels of the wheel date and time pickers and the date a wheel change
// gives.
class WheelDate
{
public:
    enum class Part { Year, Month, Day, Hour, Minute };

    // The year wheel runs from 1949 to the current year + 100.
    static constexpr int kFirstYear = 1949;
    static int lastYear();

    // `date` rebuilt from its parts with `part` replaced by `value` and the seconds zero. A day
    // the resulting month lacks becomes the month's last day (31 January with February chosen
    // gives 28 or 29 February), so turning one wheel never moves another.
    static QDateTime withPart(const QDateTime &date, Part part, int value);
    // The number of values of the day wheel: the days of the month of `date`.
    static int dayCount(const QDateTime &date);
    // The value of `part` in `date`.
    static int partOf(const QDateTime &date, Part part);
};
