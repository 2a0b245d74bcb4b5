#!/usr/bin/env python3
"""Weeks of the calendar grid and of the weekly card worked out with Python's calendar, datetime
and zoneinfo: the reference of week_reference_test.cpp.

    week_reference.py

One line per month and week start (1 Monday, 6 Saturday, 7 Sunday), from calendar.Calendar's
month tables:

    grid YEAR MONTH WEEKSTART OFFSET ROWS R1:C1 ... RN:CN

OFFSET is the number of empty cells before the 1st, ROWS the rows of the month's grid and Rd:Cd
the row and column (from 0) of day d.

One line per zone, "zone NAME", then one line per moment and week start:

    week NOW WEEKSTART FIRST LAST WEEK_START WEEK_END DAYS7_START DAYS7_END WEEKDAYS DAYS7_WEEKDAYS

NOW is epoch seconds; FIRST and LAST the days (year-month-day) of the week that holds NOW's local
date and starts on WEEKSTART; WEEK_START and WEEK_END that week's first and last second; DAYS7_*
the first and last second of NOW's day and the 6 days before it; WEEKDAYS and DAYS7_WEEKDAYS the
ISO weekdays (1 Monday to 7 Sunday) of the days of each range in order, joined by ",". A day starts at the first
instant whose local date is that day and ends one second before the next day starts.
"""

import calendar
from datetime import date, datetime, timedelta
from zoneinfo import ZoneInfo

WEEK_STARTS = [1, 6, 7]

# Months of year ends (a week that straddles two years), leap Februaries, a century year that is
# no leap year, and months that need six rows.
GRID_MONTHS = [(y, m) for y in (2020, 2021, 2024, 2026, 2027) for m in range(1, 13)] + [
    (2000, 2), (2100, 2), (2099, 12), (1999, 12), (2015, 2), (2010, 2)]

# Days around the clock changes of each zone and around year ends.
ZONE_DAYS = {
    "Europe/Berlin": [(date(2024, 3, 24), 15), (date(2024, 10, 20), 15), (date(2020, 12, 26), 10),
                      (date(2026, 12, 26), 10), (date(2027, 3, 25), 7)],
    "America/Santiago": [(date(2024, 4, 1), 14), (date(2024, 9, 2), 14),
                         (date(2021, 12, 27), 9), (date(2025, 9, 3), 8)],
}


def grid_lines():
    for year, month in GRID_MONTHS:
        for ws in WEEK_STARTS:
            # calendar numbers weekdays from 0 (Monday) to 6 (Sunday).
            rows = calendar.Calendar(firstweekday=ws - 1).monthdayscalendar(year, month)
            offset = rows[0].index(1)
            places = {}
            for r, week in enumerate(rows):
                for c, day in enumerate(week):
                    if day:
                        places[day] = f"{r}:{c}"
            yield " ".join(["grid", str(year), str(month), str(ws), str(offset), str(len(rows))]
                           + [places[d] for d in sorted(places)])


def local_date(zone, t):
    return datetime.fromtimestamp(t, zone).date()


def day_start(zone, day):
    t = int(datetime(day.year, day.month, day.day, tzinfo=zone).timestamp())
    while local_date(zone, t) < day:
        t += 1
    while local_date(zone, t - 1) >= day:
        t -= 1
    return t


def day_end(zone, day):
    return day_start(zone, day + timedelta(days=1)) - 1


def weekdays(first):
    return ",".join(str((first + timedelta(days=j)).isoweekday()) for j in range(7))


def week_lines():
    for name, spans in ZONE_DAYS.items():
        zone = ZoneInfo(name)
        yield f"zone {name}"
        for first_day, count in spans:
            for i in range(count):
                day = first_day + timedelta(days=i)
                begin, end = day_start(zone, day), day_end(zone, day)
                for now in (begin, begin + 30, begin + 12 * 3600, end):
                    today = local_date(zone, now)
                    for ws in WEEK_STARTS:
                        first = today - timedelta(days=(today.isoweekday() - ws) % 7)
                        last = first + timedelta(days=6)
                        yield " ".join(str(v) for v in [
                            "week", now, ws, first.isoformat(), last.isoformat(),
                            day_start(zone, first), day_end(zone, last),
                            day_start(zone, today - timedelta(days=6)), day_end(zone, today),
                            weekdays(first), weekdays(today - timedelta(days=6))])


def main():
    for line in grid_lines():
        print(line)
    for line in week_lines():
        print(line)


if __name__ == "__main__":
    main()
