#!/usr/bin/env python3
"""Writes tests/base/calendar/lunar_months_reference.txt: the lunar months of the solar dates
1901-01-01 .. 2099-12-31 from a table kept apart from the computation that made the table of
src/base/calendar/lunar_table.cpp: the Python module lunardate (Debian's python3-lunardate),
whose year table goes back to Fung F. Lee and Ricky Yeung's calendar program.

The test lunar_table_reference_test.cpp reads the file in CI, so the check needs neither the
module nor a network. Not part of the build; run with the system Python after
    apt-get install python3-lunardate
    /usr/bin/python3 tools/lunar_table/make_lunar_reference.py

Months where that table and an astronomical computation disagree are not changed here: they are
listed with their computation in tests/base/calendar/lunar_settled_months.txt
(tools/lunar_table/settle_new_moons.py).
"""

import datetime
import os

import lunardate

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "base",
                   "calendar", "lunar_months_reference.txt")
FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2099, 12, 31)

HEADER = """\
# The lunar months of the solar dates 1901-01-01 .. 2099-12-31 as the Python module lunardate
# {version} (Debian's python3-lunardate) gives them, a table kept apart from the computation the
# application's table was made with. Written by tools/lunar_table/make_lunar_reference.py; read by
# tests/base/calendar/lunar_table_reference_test.cpp with the months settled otherwise in
# lunar_settled_months.txt. One line per month, the first and the last partly in the range:
#   first solar day, lunar year, month, 1 for a leap month (0 otherwise), days
"""


def month_days(year, month, leap):
    for days in (30, 29):
        try:
            lunardate.LunarDate(year, month, days, leap).toSolarDate()
            return days
        except ValueError:
            pass
    raise SystemExit(f"{year}-{month} leap={leap}: no length")


def main():
    lines = []
    date = FIRST
    while date <= LAST:
        lunar = lunardate.LunarDate.fromSolarDate(date.year, date.month, date.day)
        leap = bool(lunar.isLeapMonth)
        first = date - datetime.timedelta(days=lunar.day - 1)
        days = month_days(lunar.year, lunar.month, leap)
        lines.append(f"{first.isoformat()} {lunar.year} {lunar.month} {int(leap)} {days}")
        date = first + datetime.timedelta(days=days)
    version = getattr(lunardate, "__version__", "")
    with open(OUT, "w", encoding="utf-8") as out:
        out.write(HEADER.format(version=version).replace(" \n", "\n"))
        out.write("\n".join(lines) + "\n")
    print(f"{len(lines)} months written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
