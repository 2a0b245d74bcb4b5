/*
 * Splits a date into wheel values and puts it together again when one wheel turns. Both directions
 * work on calendar parts rather than elapsed time, so a changed hour leaves the day alone.
 */
#include "base/pickers/wheel_date.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <algorithm>

// The wheel's dates get their day bounds from the zone's own stretches, never the C library's
// guess.
static_assert(WheelDate::kFirstYear >= LocalZone::kFirstYear);

int WheelDate::lastYear()
{
    // Read from the clock at each call, so the last year moves on with the calendar.
    return Clock::now().date().year() + 100;
}

int WheelDate::partOf(const QDateTime &date, Part part)
{
    switch (part) {
    case Part::Year:
        return date.date().year();
    case Part::Month:
        return date.date().month();
    case Part::Day:
        return date.date().day();
    case Part::Hour:
        return date.time().hour();
    case Part::Minute:
        return date.time().minute();
    }
    return 0;
}

QDateTime WheelDate::withPart(const QDateTime &date, Part part, int value)
{
    int year = date.date().year();
    int month = date.date().month();
    int day = date.date().day();
    int hour = date.time().hour();
    int minute = date.time().minute();
    switch (part) {
    case Part::Year:
        year = value;
        break;
    case Part::Month:
        month = value;
        break;
    case Part::Day:
        day = value;
        break;
    case Part::Hour:
        hour = value;
        break;
    case Part::Minute:
        minute = value;
        break;
    }
    // Done after the switch because a new year can shorten the month too: 29 February 2024 with
    // 2025 chosen gives 28 February 2025. The old day is not remembered, so going back to 2024
    // stays on the 28th.
    day = std::clamp(day, 1, getLastDateOfMonth(year, month));
    return makeLocalDateTime(year, month, day, hour, minute, 0);
}

int WheelDate::dayCount(const QDateTime &date)
{
    return getLastDateOfMonth(date.date().year(), date.date().month());
}
