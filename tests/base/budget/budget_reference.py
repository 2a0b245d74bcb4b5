#!/usr/bin/env python3
"""Budget figures of month periods worked out with Python's decimal, datetime and zoneinfo, around
the clock changes of Europe/Berlin and America/Santiago (whose changes fall at midnight): the
reference of budget_reference_test.cpp.

    budget_reference.py

One line per zone, "zone NAME", then one line per moment seen in a budget period of that zone:

    budget YEAR MONTH STARTDAY NOW LIMIT USED START END LEFT EXCEEDED FRACTION OVERRUN FILLED
           AVERAGE ALLOWANCE STATUS

(one line). The period is the month YEAR-MONTH of a book whose months start on STARTDAY: from the
first second of that day to one second before the first second of that day in the next month;
a day starts at the first instant whose local date is that day (past a change that skips
midnight). NOW, START and END are epoch seconds; LIMIT, USED and LEFT cents.

LEFT = LIMIT - USED; EXCEEDED is 1 when LEFT < 0. FRACTION is USED / LIMIT when exceeded, LEFT /
LIMIT otherwise, 0 for a limit not above 0; OVERRUN is 1 when FRACTION > 1 or when a limit not
above 0 has any spending; FILLED is 1 when overrun, else FRACTION held within [0, 1]. AVERAGE, the
remaining daily average, is "-" unless LIMIT > 0 and START <= NOW <= END; then 0 when exceeded,
else LEFT / (the calendar days from NOW's local date to END's + 1), in units. ALLOWANCE is the
desktop card's: (LIMIT - USED) / (the days of NOW's calendar month after its local date + 1) when
LIMIT > USED, else 0, in units. FRACTION, FILLED, AVERAGE and ALLOWANCE have 10 decimals.
STATUS, the rest of the line, is the phone card's status text in Chinese with the thousands
switch off: "超支" (exceeded) or "剩余" (left), ":" and the size of LEFT with two decimals, then,
with an average, " | 剩余日均:" and the average rounded to two decimals (halves away from zero);
"?" where the average lies exactly on a half cent, which its double may round either way.
"""

import calendar
import sys
from datetime import date, datetime, timedelta
from decimal import ROUND_HALF_UP, Decimal
from zoneinfo import ZoneInfo

PLACES = Decimal("1e-10")

# (zone, year, month, start day): months around each zone's changes, leap February, a year end;
# Santiago moves its clocks at midnight (2024-04-07 back to 6 April 23:00, 2024-09-08 00:00
# forward to 01:00), so a month starting on the 8th of September starts at 01:00.
PERIODS = [
    ("Europe/Berlin", 2024, 3, 1), ("Europe/Berlin", 2024, 10, 1), ("Europe/Berlin", 2024, 3, 25),
    ("Europe/Berlin", 2024, 10, 27), ("Europe/Berlin", 2024, 2, 1), ("Europe/Berlin", 2024, 12, 1),
    ("Europe/Berlin", 2025, 3, 28),
    ("America/Santiago", 2024, 4, 1), ("America/Santiago", 2024, 9, 1),
    ("America/Santiago", 2024, 9, 8), ("America/Santiago", 2024, 8, 8),
    ("America/Santiago", 2024, 4, 7), ("America/Santiago", 2024, 3, 7),
    ("America/Santiago", 2025, 4, 6), ("America/Santiago", 2024, 12, 1),
]

# (limit, used) in cents.
AMOUNTS = [(300000, 120000), (300000, 330000), (300000, 300000), (0, 0), (0, 500), (-100, 0),
           (1, 0), (3, 1), (10000, 3), (9999999999, 1), (100000, -5000), (700, 699),
           (123456789, 98765432), (5, 10)]


def epoch(moment):
    return int(moment.timestamp())


def local_date(zone, t):
    return datetime.fromtimestamp(t, zone).date()


def day_start(zone, day):
    """The first instant whose local date is `day`."""
    # Midnight with fold 0: the earlier of a repeated midnight; a skipped midnight gives the
    # instant under the offset before the change, which is where the skip ends.
    t = epoch(datetime(day.year, day.month, day.day, tzinfo=zone))
    while local_date(zone, t) < day:  # not expected, but never trust a guess
        t += 1
    while local_date(zone, t - 1) >= day:
        t -= 1
    assert local_date(zone, t) == day and local_date(zone, t - 1) < day, (zone, day)
    return t


def carried(year, month, day):
    while month > 12:
        year, month = year + 1, month - 12
    last = calendar.monthrange(year, month)[1]
    if day > last:
        return date(year, month, last) + timedelta(days=day - last)
    return date(year, month, day)


def changes_between(zone, begin, end):
    found = []
    t = begin
    while t < end:
        step = min(t + 3600, end)
        if datetime.fromtimestamp(t, zone).utcoffset() != datetime.fromtimestamp(
                step, zone).utcoffset():
            low, high = t, step
            while high - low > 1:
                middle = (low + high) // 2
                if datetime.fromtimestamp(middle, zone).utcoffset() == datetime.fromtimestamp(
                        low, zone).utcoffset():
                    low = middle
                else:
                    high = middle
            found.append(high)
        t = step
    return found


def moments(zone, start, end):
    out = {start - 1, start, start + 3600, end, end + 1}
    day = local_date(zone, start)
    last = local_date(zone, end)
    while day <= last:
        begin = day_start(zone, day)
        next_begin = day_start(zone, day + timedelta(days=1))
        out |= {begin, begin + 12 * 3600, next_begin - 1}
        day += timedelta(days=1)
    for change in changes_between(zone, start, end):
        out |= {change - 1, change, change + 1}
    return sorted(out)


def fixed(value):
    return f"{Decimal(value).quantize(PLACES, rounding=ROUND_HALF_UP):f}"


def money(value):
    return f"{Decimal(value).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP):f}"


def figures(limit, used, start, end, now, zone):
    left = limit - used
    exceeded = left < 0
    fraction = Decimal(0)
    if limit > 0:
        fraction = Decimal(used if exceeded else left) / Decimal(limit)
    overrun = fraction > 1 or (limit <= 0 and used > 0)
    filled = Decimal(1) if overrun else min(max(fraction, Decimal(0)), Decimal(1))
    average = "-"
    status = ("超支" if exceeded else "剩余") + ":" + money(Decimal(abs(left)) / 100)
    if limit > 0 and start <= now <= end:
        days = (local_date(zone, end) - local_date(zone, now)).days
        exact = Decimal(0) if exceeded else Decimal(left) / 100 / (days + 1)
        average = fixed(exact)
        tie = (exact * 1000) % 10 == 5 and exact * 1000 == (exact * 1000).to_integral_value()
        status = "?" if tie else status + " | 剩余日均:" + money(exact)
    today = local_date(zone, now)
    days_left = calendar.monthrange(today.year, today.month)[1] - today.day
    allowance = fixed(Decimal(limit - used) / 100 / (days_left + 1)) if limit > used else fixed(0)
    return [str(left), str(int(exceeded)), fixed(fraction), str(int(overrun)), fixed(filled),
            average, allowance, status]


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    current = None
    k = 0
    for name, year, month, start_day in PERIODS:
        zone = ZoneInfo(name)
        if name != current:
            print(f"zone {name}")
            current = name
        start = day_start(zone, carried(year, month, start_day))
        end = day_start(zone, carried(year, month + 1, start_day)) - 1
        for now in moments(zone, start, end):
            limit, used = AMOUNTS[k % len(AMOUNTS)]
            k += 1
            print(" ".join(["budget", str(year), str(month), str(start_day), str(now), str(limit),
                            str(used), str(start), str(end)]
                           + figures(limit, used, start, end, now, zone)))


if __name__ == "__main__":
    main()
