#!/usr/bin/env python3
"""Checks the lunar year table of src/base/calendar/lunar_table.cpp day by day.

Decodes the table's words (their layout is described in that file), checks that each lunar
year begins where the one before it ends, and compares the lunar date the table gives for
every solar date 1901-01-01 .. 2099-12-31 with two sources kept apart from the computation the
words were made with:
- the reference months of tests/base/calendar/lunar_months_reference.txt (from the Python
  module lunardate, a table of its own; tools/lunar_table/make_lunar_reference.py), with the
  months of lunar_settled_months.txt, whose new moon falls within minutes of midnight in Beijing
  time, as an astronomical computation settled them (tools/lunar_table/settle_new_moons.py).
  The table must agree with it on every day; CI checks the same
  (tests/base/calendar/lunar_table_reference_test.cpp);
- ICU's Chinese calendar (Debian's python3-icu), which computes the new moons itself, less
  precisely: the runs of days where it differs are listed, for the record.

Not part of the build or the tests. Run with the system Python, which has the Debian module:
    apt-get install python3-icu
    /usr/bin/python3 tools/lunar_table/check_lunar_table.py

Exits 0 when the table agrees with the settled reference on every day, 1 after listing the days
where it does not.
"""

import datetime
import sys

import icu

from lunar_words import days_of, months_of, read_words, reference_months

FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2099, 12, 31)
EPOCH = datetime.date(1970, 1, 1)
ICU_IS_LEAP_MONTH = 22  # UCAL_IS_LEAP_MONTH, which PyICU does not name
ICU_YEAR_OFFSET = 2637  # ICU's extended Chinese year minus the solar year of its new year


def icu_calendar():
    return icu.Calendar.createInstance(icu.TimeZone.getGMT(),
                                       icu.Locale("zh_CN@calendar=chinese"))


def icu_day(calendar, date):
    calendar.setTime((date - EPOCH).days * 86400.0)
    fields = icu.UCalendarDateFields
    return (calendar.get(fields.EXTENDED_YEAR) - ICU_YEAR_OFFSET, calendar.get(fields.MONTH) + 1,
            calendar.get(fields.DATE), bool(calendar.get(ICU_IS_LEAP_MONTH)))


def add_to_runs(runs, date):
    if runs and runs[-1][1] + datetime.timedelta(days=1) == date:
        runs[-1][1] = date
    else:
        runs.append([date, date])


def main():
    words = read_words()
    if len(words) != 200:
        print(f"{len(words)} words in the table, not 200")
        return 1
    table = days_of(months_of(words))
    reference = days_of(reference_months())
    if table is None or reference is None:
        return 1

    calendar = icu_calendar()
    off_reference, off_icu = [], []
    date = FIRST
    checked = 0
    while date <= LAST:
        ours = table.get(date)
        if ours != reference.get(date):
            add_to_runs(off_reference, date)
        if ours != icu_day(calendar, date):
            add_to_runs(off_icu, date)
        checked += 1
        date += datetime.timedelta(days=1)

    days = sum((last - first).days + 1 for first, last in off_icu)
    print(f"differs from ICU on {days} days:")
    for first, last in off_icu:
        print(f"    {first} .. {last}")
    for first, last in off_reference:
        print(f"DIFFERS FROM THE SETTLED REFERENCE: {first} .. {last}")
    print(f"{checked} days checked")
    return 1 if off_reference else 0


if __name__ == "__main__":
    sys.exit(main())
