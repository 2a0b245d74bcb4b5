#!/usr/bin/env python3
"""Expected runs of repeat rules and splits of installment plans, worked out with Python's
datetime, calendar and decimal: the reference of cycle_reference_test.cpp.

    cycle_reference.py

One line per repeat case:

    repeat TYPE VALUES START TODAY D1 ... D40

VALUES is the rule's values joined by "," ("-" for none); D1 is the first run after TODAY (the
start itself when it lies ahead and the rule names it), each later one the first run after the
one before. A rule runs on the days from its start on that it names: "day" every day; "week" its
weekdays (1 Monday to 7 Sunday); "month" its days of the month, a day a month lacks is no run in
that month, 32 the month's last day; "year" its month-day dates, 29 February only in leap years;
"bystep" every N days from the start (N below 1 counts as 1).

One line per installment case:

    plan TOTAL FEE N LEFTTYPE FEETYPE SPLIT_A SPLIT_B P1:I1 ... PN:IN

SPLIT_A SPLIT_B is the split of TOTAL over N under LEFTTYPE in cents; Pk:Ik the principal and the
interest of period k in cents. The split: the average is TOTAL / N to 8 decimals; when it has no
more than two decimals every period gets it; otherwise "first"/"last" give every period the
average cut to cents and the rest to the first/last period, "rndf"/"rnd" the average rounded to
cents (halves away from zero) and the rest to the first/last period (as "first"/"last" when that
rest would be below 0), "intf"/"intl" the whole-number part of the average (rounded down) and the
rest to the first/last period. The interest "ave" is FEE split under LEFTTYPE and placed like the
principal; "first"/"last" put the whole FEE in the first/last period.

One line per installment schedule:

    periods START TODAY TOTAL EXECUTED NEXT D1 ... D40

START is the day of the first period (at 09:30), Dk the day of period k: period 1 the start, every
later one in the following month on the start's day, or the month's last day when it is shorter.
Seen on TODAY at 10:00 with TOTAL periods, EXECUTED is the count of periods on days before TODAY
and NEXT the day of the first period after that moment (later periods fall at 00:00), "-" when
the last period has come.
"""

import calendar
from datetime import date, timedelta
from decimal import ROUND_DOWN, ROUND_FLOOR, ROUND_HALF_UP, Decimal

RUNS = 40

# (type, values, start, today)
REPEAT_CASES = [
    ("day", [], "2023-12-25", "2023-12-28"),
    ("day", [], "2024-02-27", "2024-02-20"),
    ("week", ["1", "3"], "2024-05-01", "2024-05-15"),
    ("week", ["7"], "2024-12-25", "2024-12-29"),
    ("week", ["5", "6", "7"], "2025-01-01", "2024-12-20"),
    ("week", ["3", "2"], "2023-12-31", "2024-01-02"),
    ("week", ["1", "2", "3", "4", "5", "6"], "2024-02-26", "2024-02-28"),
    ("month", ["31"], "2024-01-01", "2024-01-31"),
    ("month", ["31"], "2024-04-30", "2024-04-10"),
    ("month", ["30"], "2023-11-15", "2024-01-30"),
    ("month", ["29"], "2023-01-01", "2023-01-29"),
    ("month", ["29"], "2099-06-01", "2099-12-29"),
    ("month", ["32"], "2024-01-01", "2024-01-31"),
    ("month", ["32"], "2100-01-31", "2100-01-02"),
    ("month", ["1", "15", "32"], "2024-05-01", "2024-05-15"),
    ("month", ["29", "30", "31"], "2023-12-01", "2024-01-31"),
    ("month", ["31", "32"], "2024-02-01", "2024-02-28"),
    ("month", ["28", "29"], "2100-01-01", "2100-02-27"),
    ("month", ["20", "16"], "2024-05-01", "2024-05-15"),
    ("month", ["5"], "2024-01-01", "2024-12-20"),
    ("year", ["2-29"], "2024-01-01", "2024-02-29"),
    ("year", ["2-29"], "2095-03-01", "2095-06-01"),
    ("year", ["2-28", "2-29"], "2023-01-01", "2023-03-01"),
    ("year", ["12-31", "1-1"], "2024-01-01", "2024-12-31"),
    ("year", ["1-31", "3-31", "6-15"], "2025-04-01", "2024-07-01"),
    ("year", ["6-15", "5-20"], "2024-01-01", "2024-05-15"),
    ("bystep", ["1"], "2024-02-27", "2024-02-28"),
    ("bystep", ["3"], "2024-05-12", "2024-05-15"),
    ("bystep", ["7"], "2023-12-29", "2024-03-01"),
    ("bystep", ["30"], "2024-01-31", "2024-02-29"),
    ("bystep", ["150"], "2020-02-29", "2024-02-29"),
    ("bystep", ["0"], "2024-05-12", "2024-05-15"),
    ("bystep", ["2"], "2024-06-01", "2024-05-15"),
]

# (total, interest, periods, remainder rule, interest rule)
PLAN_CASES = [
    (total, fee, n, left, fee_rule)
    for total, fee, n in [
        ("100", "0", 6),
        ("5000", "120", 12),
        ("150", "10", 4),
        ("1", "0.07", 150),
        ("0.29", "0.01", 3),
        ("8.20", "0.05", 2),
        ("1234.56", "88.88", 24),
        ("9999.99", "333.33", 7),
        ("123456.78", "4567.89", 36),
        ("0.05", "0", 10),
        ("10000", "2500.01", 121),
    ]
    for left in ["first", "last", "rndf", "rnd", "intf", "intl"]
    for fee_rule in ["ave", "first", "last"]
    # Every pair of rules for a few plans, the first interest rule for the others.
    if n in (6, 12, 3, 121) or fee_rule == "ave"
]

CENT = Decimal("0.01")


def parse_date(text):
    return date.fromisoformat(text)


def runs_on(kind, values, start, day):
    """Whether a rule started on `start` runs on `day` (a day not before `start`)."""
    numbers = [int(v) for v in values if "-" not in v]
    if kind == "day":
        return True
    if kind == "week":
        return day.isoweekday() in numbers
    if kind == "month":
        last = calendar.monthrange(day.year, day.month)[1]
        return day.day in numbers or (32 in numbers and day.day == last)
    if kind == "year":
        return any((int(m), int(d)) == (day.month, day.day)
                   for m, d in (v.split("-") for v in values))
    if kind == "bystep":
        step = max(numbers[0], 1)
        return (day - start).days % step == 0
    raise ValueError(kind)


def next_run(kind, values, start, after):
    day = max(start, after + timedelta(days=1))
    while not runs_on(kind, values, start, day):
        day += timedelta(days=1)
    return day


def repeat_lines():
    for kind, values, start_text, today_text in REPEAT_CASES:
        start = parse_date(start_text)
        day = parse_date(today_text)
        runs = []
        for _ in range(RUNS):
            day = next_run(kind, values, start, day)
            runs.append(day.isoformat())
        yield " ".join(["repeat", kind, ",".join(values) or "-", start_text, today_text] + runs)


def split(total, n, rule):
    """The split of `total` over `n` periods as (a, b) in the order of the rule's family."""
    average = (total / n).quantize(Decimal("0.00000001"), rounding=ROUND_HALF_UP)
    cut = average.quantize(CENT, rounding=ROUND_DOWN)
    if average == cut:
        return average, average
    first = (total - cut * (n - 1), cut)
    last = (cut, total - cut * (n - 1))
    if rule in ("first", "last"):
        return first if rule == "first" else last
    if rule in ("rndf", "rnd"):
        r = average.quantize(CENT, rounding=ROUND_HALF_UP)
        rest = total - r * (n - 1)
        if rest < 0:
            return first if rule == "rndf" else last
        return (rest, r) if rule == "rndf" else (r, rest)
    if rule in ("intf", "intl"):
        f = average.quantize(Decimal(1), rounding=ROUND_FLOOR)
        rest = total - (n - 1) * f
        return (rest, f) if rule == "intf" else (f, rest)
    raise ValueError(rule)


def cents(value):
    exact = value * 100
    assert exact == exact.to_integral_value(), value
    return int(exact)


def plan_lines():
    for total_text, fee_text, n, left, fee_rule in PLAN_CASES:
        total, fee = Decimal(total_text), Decimal(fee_text)
        money = split(total, n, left)
        interest = split(fee, n, left)
        first_family = left in ("first", "rndf", "intf")
        periods = []
        for i in range(n):
            if first_family:
                principal = money[0] if i == 0 else money[1]
                share = interest[0] if i == 0 else interest[1]
            else:
                principal = money[1] if i == n - 1 else money[0]
                share = interest[1] if i == n - 1 else interest[0]
            if fee_rule == "first":
                share = fee if i == 0 else Decimal(0)
            elif fee_rule == "last":
                share = fee if i == n - 1 else Decimal(0)
            periods.append(f"{cents(principal)}:{cents(share)}")
        yield " ".join(["plan", total_text, fee_text, str(n), left, fee_rule,
                        str(cents(money[0])), str(cents(money[1]))] + periods)


# (start, today, total periods)
SCHEDULE_CASES = [
    ("2024-01-31", "2024-04-30", 12),
    ("2024-01-31", "2024-02-29", 40),
    ("2024-01-30", "2024-03-01", 24),
    ("2024-01-29", "2025-02-28", 13),
    ("2023-12-31", "2024-01-15", 6),
    ("2099-11-30", "2100-02-28", 40),
    ("2024-02-29", "2028-02-29", 60),
    ("2024-03-15", "2024-03-10", 3),
    ("2024-03-15", "2024-05-15", 3),
]


def period_day(start, index):
    month = start.month - 1 + index
    year, month = start.year + month // 12, month % 12 + 1
    return date(year, month, min(start.day, calendar.monthrange(year, month)[1]))


def schedule_lines():
    for start_text, today_text, total in SCHEDULE_CASES:
        start, today = parse_date(start_text), parse_date(today_text)
        days = [period_day(start, i) for i in range(max(total, RUNS))]
        executed = sum(1 for day in days[:total] if day < today)
        ahead = [day for day in days[:total] if day > today]
        yield " ".join(["periods", start_text, today_text, str(total), str(executed),
                        ahead[0].isoformat() if ahead else "-"]
                       + [day.isoformat() for day in days[:RUNS]])


def main():
    for line in schedule_lines():
        print(line)
    for line in repeat_lines():
        print(line)
    for line in plan_lines():
        print(line)


if __name__ == "__main__":
    main()
