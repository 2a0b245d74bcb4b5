#!/usr/bin/env python3
"""The bounds and day counts of statistics periods in one time zone, worked out with Python's
datetime, calendar and zoneinfo: the reference of period_reference_test.cpp.

    period_reference.py ZONE

Bounds are inclusive epoch seconds: a period starts at local midnight of its first day and ends
one second before local midnight of the day after its last (the zones used have no change at
midnight). One line per case:

    month Y M START END             the calendar month
    year Y START END                the calendar year
    custom Y M D START END          a book's month Y-M whose months start on day D: from day D of
                                    the month to the second before day D of the next, a day the
                                    month lacks running on into the next month (31 February is
                                    3 March, or 2 March in a leap year)
    week TODAY W START END          the week that holds TODAY, starting on weekday W (1 Monday to
                                    7 Sunday), seven calendar days
    daycount TODAY Y M N            the days of the month Y-M a daily average divides by: today's
                                    day in the current month, else the month's length
    monthcount TODAY Y N            the months of year Y: today's month in the current year, else 12
    average TODAY FROM TO NEWEST KIND N
                                    statistics of the days FROM to TO (a month when FROM is its
                                    first day and TO its last) with bills on FROM and on NEWEST:
                                    KIND "days" for a range of 365 days or fewer, N the calendar
                                    days from FROM to the later of TODAY and NEWEST, at most TO;
                                    KIND "years" above 365 days, N the years with bills
"""

import calendar
import sys
from datetime import date, datetime, timedelta
from zoneinfo import ZoneInfo


def midnight(zone, day):
    return int(datetime(day.year, day.month, day.day, tzinfo=zone).timestamp())


def bounds(zone, first, last):
    return midnight(zone, first), midnight(zone, last + timedelta(days=1)) - 1


def carried(year, month, day):
    """The date (year, month, day) with a day beyond the month's end running on."""
    year += (month - 1) // 12
    month = (month - 1) % 12 + 1
    return date(year, month, 1) + timedelta(days=day - 1)


def month_last(year, month):
    return date(year, month, calendar.monthrange(year, month)[1])


def days(first, last):
    day = first
    while day <= last:
        yield day
        day += timedelta(days=1)


def lines(zone):
    for year in (2023, 2024, 2025, 2100):
        yield "year %d %d %d" % ((year,) + bounds(zone, date(year, 1, 1), date(year, 12, 31)))
        for month in range(1, 13):
            yield "month %d %d %d %d" % (
                (year, month) + bounds(zone, date(year, month, 1), month_last(year, month)))
    for year in (2024, 2025):
        for month in range(1, 13):
            for start_day in (2, 15, 25, 28, 29, 30, 31):
                first = carried(year, month, start_day)
                following = carried(year, month + 1, start_day)
                yield "custom %d %d %d %d %d" % (
                    (year, month, start_day) + bounds(zone, first, following - timedelta(days=1)))

    todays = list(days(date(2024, 12, 26), date(2025, 1, 8))) + list(
        days(date(2024, 2, 24), date(2024, 3, 4))) + list(days(date(2023, 2, 25), date(2023, 3, 2)))
    for today in todays:
        for week_start in (1, 6, 7):
            first = today - timedelta(days=(today.isoweekday() - week_start) % 7)
            yield "week %s %d %d %d" % (
                (today.isoformat(), week_start) + bounds(zone, first, first + timedelta(days=6)))

    for today in (date(2024, 2, 29), date(2024, 3, 1), date(2025, 1, 1), date(2024, 12, 31)):
        for year, month in ((2024, 2), (2023, 2), (2024, 12), (2025, 1), (2024, 3), (2100, 2)):
            current = (year, month) == (today.year, today.month)
            count = today.day if current else calendar.monthrange(year, month)[1]
            yield "daycount %s %d %d %d" % (today.isoformat(), year, month, count)
        for year in (2023, 2024, 2025):
            count = today.month if year == today.year else 12
            yield "monthcount %s %d %d" % (today.isoformat(), year, count)

    averages = [
        # (today, from, to, newest bill)
        ("2024-06-01", "2024-02-01", "2024-02-29", "2024-02-10"),
        ("2024-02-10", "2024-02-01", "2024-02-29", "2024-02-05"),
        ("2024-02-10", "2024-02-01", "2024-02-29", "2024-02-29"),
        ("2025-01-05", "2024-12-01", "2024-12-31", "2024-12-31"),
        ("2025-01-05", "2025-01-01", "2025-01-31", "2025-01-02"),
        ("2024-03-31", "2024-03-01", "2024-03-31", "2024-03-01"),
        ("2024-10-27", "2024-10-01", "2024-10-31", "2024-10-03"),
        ("2025-01-03", "2024-12-20", "2025-01-10", "2024-12-24"),
        ("2025-06-01", "2024-12-20", "2025-01-10", "2025-01-10"),
        ("2024-06-01", "2024-02-01", "2024-03-31", "2024-03-15"),
        ("2025-06-01", "2024-01-01", "2024-12-30", "2024-07-01"),
        ("2025-06-01", "2024-01-01", "2024-12-31", "2024-07-01"),
        ("2025-06-01", "2023-03-01", "2024-02-29", "2024-02-29"),
        ("2025-06-01", "2023-01-01", "2024-12-31", "2024-02-29"),
    ]
    for today_text, from_text, to_text, newest_text in averages:
        today, first, last, newest = (
            date.fromisoformat(t) for t in (today_text, from_text, to_text, newest_text))
        span = (last - first).days + 1
        if span > 365:
            kind, count = "years", len({first.year, newest.year})
        else:
            kind, count = "days", (min(last, max(today, newest)) - first).days + 1
        yield "average %s %s %s %s %s %d" % (
            today_text, from_text, to_text, newest_text, kind, count)


def main():
    zone = ZoneInfo(sys.argv[1])
    for line in lines(zone):
        print(line)


if __name__ == "__main__":
    main()
