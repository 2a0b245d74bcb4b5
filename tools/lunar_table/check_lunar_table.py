#!/usr/bin/env python3
"""Checks the lunar year table of src/base/calendar/lunar_table.cpp day by day.

Decodes the table's words (their layout is described in that file), checks that each lunar
year begins where the one before it ends, and compares the lunar date the table gives for
every solar date 1901-01-01 .. 2099-12-31 with two sources kept apart from the computation the
words were made with:
- the Python module lunardate (Debian's python3-lunardate), a table of its own;
- ICU's Chinese calendar (Debian's python3-icu), which computes the new moons itself.
Each source is off by a day in a few months where a new moon falls within minutes of midnight
in Beijing time; the two are never off in the same month. So the table must agree with at
least one of them on every day, and every run of days where it differs from one is listed.

Not part of the build or the tests. Run with the system Python, which has the Debian modules:
    apt-get install python3-lunardate python3-icu
    /usr/bin/python3 tools/lunar_table/check_lunar_table.py

Exits 0 when the table agrees with a source on every day, 1 after listing the days where it
agrees with neither.
"""

import datetime
import os
import re
import sys

import icu
import lunardate

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "base",
                     "calendar", "lunar_table.cpp")
FIRST_YEAR = 1900
FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2099, 12, 31)
EPOCH = datetime.date(1970, 1, 1)
ICU_IS_LEAP_MONTH = 22  # UCAL_IS_LEAP_MONTH, which PyICU does not name
ICU_YEAR_OFFSET = 2637  # ICU's extended Chinese year minus the solar year of its new year


def read_words():
    text = open(TABLE, encoding="utf-8").read()
    body = re.search(r"kYears \{(.*?)\};", text, re.S).group(1)
    body = re.sub(r"//[^\n]*", "", body)
    return [int(word, 16) for word in re.findall(r"0x[0-9a-f]+", body)]


def months_of(words):
    """Yields (first solar date, lunar year, month, leap, days) for every month of the table."""
    for index, word in enumerate(words):
        year = FIRST_YEAR + index
        leap = (word >> 13) & 0xF
        start = datetime.date(year, 1, 21) + datetime.timedelta(days=(word >> 17) & 0x1F)
        for i in range(13 if leap else 12):
            days = 30 if (word >> i) & 1 else 29
            yield start, year, (i if leap and i >= leap else i + 1), bool(leap) and i == leap, days
            start += datetime.timedelta(days=days)


def table_days(words):
    """The table's (year, month, day, leap) of every solar date; None when years do not join."""
    by_date = {}
    previous_end = None
    for start, year, month, leap, days in months_of(words):
        if previous_end is not None and start != previous_end:
            print(f"{year}: the month from {start} does not follow the one before")
            return None
        for day in range(days):
            by_date[start + datetime.timedelta(days=day)] = (year, month, day + 1, leap)
        previous_end = start + datetime.timedelta(days=days)
    return by_date


def icu_calendar():
    return icu.Calendar.createInstance(icu.TimeZone.getGMT(),
                                       icu.Locale("zh_CN@calendar=chinese"))


def icu_day(calendar, date):
    calendar.setTime((date - EPOCH).days * 86400.0)
    fields = icu.UCalendarDateFields
    return (calendar.get(fields.EXTENDED_YEAR) - ICU_YEAR_OFFSET, calendar.get(fields.MONTH) + 1,
            calendar.get(fields.DATE), bool(calendar.get(ICU_IS_LEAP_MONTH)))


def lunardate_day(date):
    other = lunardate.LunarDate.fromSolarDate(date.year, date.month, date.day)
    return (other.year, other.month, other.day, bool(other.isLeapMonth))


def add_to_runs(runs, date):
    if runs and runs[-1][1] + datetime.timedelta(days=1) == date:
        runs[-1][1] = date
    else:
        runs.append([date, date])


def main():
    words = read_words()
    if len(words) != 200:
        print(f"{TABLE}: {len(words)} words, not 200")
        return 1
    by_date = table_days(words)
    if by_date is None:
        return 1

    calendar = icu_calendar()
    runs = {"lunardate": [], "ICU": [], "both": []}
    date = FIRST
    checked = 0
    while date <= LAST:
        ours = by_date.get(date)
        off_lunardate = ours != lunardate_day(date)
        off_icu = ours != icu_day(calendar, date)
        if off_lunardate and off_icu:
            add_to_runs(runs["both"], date)
        elif off_lunardate:
            add_to_runs(runs["lunardate"], date)
        elif off_icu:
            add_to_runs(runs["ICU"], date)
        checked += 1
        date += datetime.timedelta(days=1)

    for source in ("lunardate", "ICU"):
        days = sum((last - first).days + 1 for first, last in runs[source])
        print(f"differs from {source} alone on {days} days:")
        for first, last in runs[source]:
            print(f"    {first} .. {last}")
    for first, last in runs["both"]:
        print(f"AGREES WITH NEITHER: {first} .. {last}")
    print(f"{checked} days checked")
    return 1 if runs["both"] else 0


if __name__ == "__main__":
    sys.exit(main())
