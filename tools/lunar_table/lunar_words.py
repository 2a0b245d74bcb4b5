"""Readers shared by the lunar table tools: the words of src/base/calendar/lunar_table.cpp (their
layout is described in that file) and the reference months of tests/base/calendar with the
months settled otherwise."""

import datetime
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TABLE = os.path.join(ROOT, "src", "base", "calendar", "lunar_table.cpp")
REFERENCE = os.path.join(ROOT, "tests", "base", "calendar", "lunar_months_reference.txt")
SETTLED = os.path.join(ROOT, "tests", "base", "calendar", "lunar_settled_months.txt")
FIRST_YEAR = 1900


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


def days_of(months):
    """The (year, month, day, leap) of every solar date of `months`; None when they do not join."""
    by_date = {}
    previous_end = None
    for start, year, month, leap, days in months:
        if previous_end is not None and start != previous_end:
            print(f"{year}-{month}: the month from {start} does not follow the one before")
            return None
        for day in range(days):
            by_date[start + datetime.timedelta(days=day)] = (year, month, day + 1, leap)
        previous_end = start + datetime.timedelta(days=days)
    return by_date


def _lines(path):
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                yield line.split()


def reference_months(settled=True):
    """The reference's months, with the first days of lunar_settled_months.txt when `settled`:
    a month moved to its settled first day gives the day to (or takes it from) the one before."""
    months = [[datetime.date.fromisoformat(f[0]), int(f[1]), int(f[2]), f[3] == "1", int(f[4])]
              for f in _lines(REFERENCE)]
    if settled:
        index = {m[0]: i for i, m in enumerate(months)}
        for fields in _lines(SETTLED):
            given, moved = (datetime.date.fromisoformat(f) for f in fields[:2])
            i = index[given]
            shift = (moved - given).days
            months[i][0] = moved
            months[i][4] -= shift
            months[i - 1][4] += shift
    return [tuple(m) for m in months]
