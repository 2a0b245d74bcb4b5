#!/usr/bin/env python3
"""Credit card statement months, statement cycles, interest-free periods and repayment dates,
worked out with Python's datetime, calendar and zoneinfo: the reference of
card_reference_test.cpp.

    card_reference.py ZONE

A card has a statement day S (1 to 31), a repayment-day text PAY ("N": day N of a month, "Nd":
N days after the statement date) and the statement-day rule I (1: a bill on the statement day
belongs to the statement that closes that day; 0: to the next one). Dates are calendar dates; a
day beyond a month's end runs on into the next month (day 31 of April is 1 May), and "N days
after" counts calendar days. One line per case:

    month TIME S I M        the statement month (1 to 12) of a bill at epoch second TIME: the
                            bill's local month when its day comes before S (or is S with I),
                            else the month after
    cycle TIME S I TEXT     the statement cycle of a group starting at TIME, "MM/dd-MM/dd"
                            ("none" for S of 1): it ends on the cycle's last day (S with I,
                            else S - 1) in the statement month, or on that month's last day
                            when it is shorter, and starts the day after the previous cycle's
                            end in the month before
    grace TODAY S PAY I CUR MAX
                            the days from TODAY to the repayment date of the statement that a
                            purchase made TODAY falls into, and from the first day of the
                            statement period of TODAY's month (the statement date, or the day
                            after it with I) to that statement's repayment date, both ends
                            counted; a fixed day below S is paid in the month after the
                            statement's
    next TODAY S PAY DATE   the next repayment date seen on TODAY: for "Nd" the earliest date
                            "statement date + N days" not before TODAY of all statements; for
                            a fixed day N, day N of this month, or of the next when N is
                            before today's day
    count TODAY S PAY N     the days from TODAY to that next repayment date
    payday TODAY S PAY D    the repayment day of month the grace-period list writes after
                            "Repayment": N, or for "Nd" the day of this month's statement date
                            plus N days
"""

import calendar
import sys
from datetime import date, datetime, time, timedelta
from zoneinfo import ZoneInfo

STATEMENT_DAYS = (1, 2, 5, 10, 15, 20, 25, 28, 29, 30, 31)
PAY_TEXTS = ("1", "3", "10", "20", "28", "31", "1d", "10d", "20d", "25d", "31d", "45d")


def carried(year, month, day):
    """The date (year, month, day) with months above 12 and days beyond the month running on."""
    year += (month - 1) // 12
    month = (month - 1) % 12 + 1
    return date(year, month, 1) + timedelta(days=day - 1)


def month_length(year, month):
    year += (month - 1) // 12
    month = (month - 1) % 12 + 1
    return calendar.monthrange(year, month)[1]


def days(first, last):
    day = first
    while day <= last:
        yield day
        day += timedelta(days=1)


def statement_month_of(day, s, i):
    """(year, month) of the statement a bill of `day` belongs to."""
    if day.day < s or (i and day.day == s):
        return day.year, day.month
    return (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)


def cycle_text(day, s, i):
    if s <= 1:
        return "none"
    year, month = statement_month_of(day, s, i)
    last_day = s if i else s - 1
    end = date(year, month, min(last_day, month_length(year, month)))
    before_year, before = (year - 1, 12) if month == 1 else (year, month - 1)
    start = date(before_year, before, min(last_day, month_length(before_year, before)))
    start += timedelta(days=1)
    return "%02d/%02d-%02d/%02d" % (start.month, start.day, end.month, end.day)


def pay_form(text):
    """(N, days form) of a repayment-day text."""
    if text.endswith("d"):
        return int(text[:-1]), True
    return int(text), False


def repayment(year, month, s, text):
    """The repayment date of the statement that closes in `month` of `year` (carried)."""
    n, later = pay_form(text)
    if later:
        return carried(year, month, s) + timedelta(days=n)
    return carried(year, month + (1 if n < s else 0), n)


def grace(today, s, text, i):
    k = 0 if today.day < s or (today.day == s and i) else 1
    current = (repayment(today.year, today.month + k, s, text) - today).days + 1
    start = carried(today.year, today.month, s) + timedelta(days=1 if i else 0)
    longest = (repayment(today.year, today.month + 1, s, text) - start).days + 1
    return current, longest


def next_pay(today, s, text):
    n, later = pay_form(text)
    if not later:
        return carried(today.year, today.month + (1 if n < today.day else 0), n)
    due = [carried(today.year, today.month + k, s) + timedelta(days=n) for k in range(-6, 3)]
    return min(d for d in due if d >= today)


def epoch(zone, day, clock):
    return int(datetime.combine(day, clock, tzinfo=zone).timestamp())


def lines(zone):
    bill_days = (list(days(date(2023, 12, 20), date(2024, 3, 12)))
                 + list(days(date(2024, 4, 25), date(2024, 5, 2)))
                 + list(days(date(2024, 12, 24), date(2025, 3, 3))))
    for day in bill_days:
        for clock in (time(0, 0, 30), time(12, 0), time(23, 59, 30)):
            t = epoch(zone, day, clock)
            local = datetime.fromtimestamp(t, zone).date()
            for s in STATEMENT_DAYS:
                for i in (0, 1):
                    yield "month %d %d %d %d" % (t, s, i, statement_month_of(local, s, i)[1])
                    if clock == time(12, 0):
                        yield "cycle %d %d %d %s" % (t, s, i, cycle_text(local, s, i))

    todays = (list(days(date(2024, 1, 28), date(2024, 3, 2)))
              + list(days(date(2023, 2, 26), date(2023, 3, 1)))
              + [date(2024, 4, 30), date(2024, 5, 1), date(2024, 6, 15), date(2024, 10, 27)]
              + list(days(date(2024, 12, 18), date(2025, 1, 2))))
    for today in todays:
        for s in STATEMENT_DAYS:
            for text in PAY_TEXTS:
                for i in (0, 1):
                    yield "grace %s %d %s %d %d %d" % (
                        (today.isoformat(), s, text, i) + grace(today, s, text, i))
                due = next_pay(today, s, text)
                yield "next %s %d %s %s" % (today.isoformat(), s, text, due.isoformat())
                yield "count %s %d %s %d" % (today.isoformat(), s, text, (due - today).days)
                n, later = pay_form(text)
                payday = (carried(today.year, today.month, s) + timedelta(days=n)).day \
                    if later else n
                yield "payday %s %d %s %d" % (today.isoformat(), s, text, payday)


def main():
    zone = ZoneInfo(sys.argv[1])
    for line in lines(zone):
        print(line)


if __name__ == "__main__":
    main()
