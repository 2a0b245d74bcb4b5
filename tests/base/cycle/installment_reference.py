#!/usr/bin/env python3
"""A generated table of installment plans worked out with Python's decimal, datetime and calendar:
the reference of installment_reference_test.cpp. Where cycle_reference.py holds a few chosen
plans, this one sweeps every count from 2 to 36 under every pair of rules, with awkward amounts:
one cent, three cents in two parts, the largest amounts the form takes, interests whose share of a
period runs to many decimals and interests that have more than two decimals themselves (worked
out from a rate).

    installment_reference.py

One line per plan:

    plan TOTAL FEE N LEFTTYPE FEETYPE P1:I1 ... PN:IN

Pk:Ik is the principal and the interest of period k in units of 10^-8. The split of an amount
over N periods: the amount is taken to 8 decimals, the average is the amount / N to 8 decimals
(halves away from zero). When it has no more
than two decimals every period gets it. Otherwise "first"/"last" give every period the average
cut to cents and the rest to the first/last period; "rndf"/"rnd" the average rounded to cents
(halves away from zero) and the rest to the first/last period, as "first"/"last" when that rest
would be below 0; "intf"/"intl" the whole-number part of the average and the rest to the
first/last period; that rest is the amount less the other periods, to the last decimal. The
interest "ave" is the interest split under LEFTTYPE and placed like the
principal; "first"/"last" put the whole interest in the first/last period.

One line per schedule:

    dates START N D1 ... DN

START is the first period's day (at 09:30); Dk is the day of period k: the start, then each
following month on the start's day, or the month's last day when the month is shorter.

One line per schedule in a zone whose clocks change at midnight:

    zdates ZONE START N T1 ... TN

Tk is the epoch second of period k: the first at 09:30 local time on START, the later ones at the
first instant of their day (01:00 where the change skips midnight).

One line per schedule seen on a day:

    seen START N TODAY EXECUTED NEXT

Seen on TODAY at 10:00, EXECUTED is the count of periods on days before TODAY and NEXT the day of
the first period after that moment (the first at 09:30, later ones at 00:00), "-" once the last
period has come.
"""

import calendar
from datetime import date, datetime, timedelta
from decimal import ROUND_DOWN, ROUND_FLOOR, ROUND_HALF_UP, Decimal
from zoneinfo import ZoneInfo

CENT = Decimal("0.01")
LEFT_TYPES = ["first", "last", "rndf", "rnd", "intf", "intl"]
FEE_TYPES = ["ave", "first", "last"]

# Amounts of the principal field (two decimals, at most 12 characters: 999999999999 the largest).
TOTALS = ["0.01", "0.03", "0.10", "0.99", "1", "7.77", "100.01", "1000", "3333.34",
          "65432.1", "12345678.91", "99999999.99"]
# Interests: none, a cent, amounts whose share of a period has many decimals.
FEES = ["0", "0.01", "0.02", "0.07", "1.11", "13.57", "333.33", "4567.89", "1234567.89",
        "99999999.99", "12.3456", "0.00999999", "1234.56789012", "7.00000001", "0.005",
        "2.999999999", "83.3333333333"]


def split(total, n, rule):
    """(a, b): the first period and every other one for the first-period family, every period
    but the last and the last one for the last-period family."""
    average = (total / n).quantize(Decimal("0.00000001"), rounding=ROUND_HALF_UP)
    cut = average.quantize(CENT, rounding=ROUND_DOWN)
    if average == cut:
        return average, average
    rest_cut = total - cut * (n - 1)
    if rule == "first":
        return rest_cut, cut
    if rule == "last":
        return cut, rest_cut
    if rule in ("rndf", "rnd"):
        rounded = average.quantize(CENT, rounding=ROUND_HALF_UP)
        rest = total - rounded * (n - 1)
        if rest < 0:
            return (rest_cut, cut) if rule == "rndf" else (cut, rest_cut)
        return (rest, rounded) if rule == "rndf" else (rounded, rest)
    whole = average.quantize(Decimal(1), rounding=ROUND_FLOOR)
    rest = total - whole * (n - 1)
    return (rest, whole) if rule == "intf" else (whole, rest)


EIGHT = Decimal("0.00000001")


def units(value):
    exact = value * 100000000
    assert exact == exact.to_integral_value(), value
    return int(exact)


def plan_cases():
    cases = []
    # Every count and every pair of rules, the amounts taken in turn.
    index = 0
    for n in range(2, 37):
        for left in LEFT_TYPES:
            for fee_rule in FEE_TYPES:
                cases.append((TOTALS[index % len(TOTALS)], FEES[(index * 7) % len(FEES)], n, left,
                              fee_rule))
                index += 1
    # The smallest amounts and the largest over every count under every remainder rule.
    for total in ("0.01", "0.03", "99999999.99", "999999999999"):
        for n in range(2, 37):
            for left in LEFT_TYPES:
                cases.append((total, "0.03", n, left, "ave"))
    # Interests with more than two decimals over every count under every remainder rule.
    for fee in ("12.3456", "1234.56789012", "0.005"):
        for n in range(2, 37):
            for left in LEFT_TYPES:
                cases.append(("1000", fee, n, left, "ave"))
    return cases


def plan_lines():
    for total_text, fee_text, n, left, fee_rule in plan_cases():
        total = Decimal(total_text).quantize(EIGHT, rounding=ROUND_HALF_UP)
        fee = Decimal(fee_text).quantize(EIGHT, rounding=ROUND_HALF_UP)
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
            periods.append(f"{units(principal)}:{units(share)}")
        yield " ".join(["plan", total_text, fee_text, str(n), left, fee_rule] + periods)


def period_day(start, index):
    month = start.month - 1 + index
    year, month = start.year + month // 12, month % 12 + 1
    return date(year, month, min(start.day, calendar.monthrange(year, month)[1]))


def schedules():
    # Month ends, leap days and the days that only some months have, across leap years, the
    # century years 2000 (leap) and 2100 (not) and year ends.
    starts = []
    for year, month in [(2023, 1), (2023, 12), (2024, 1), (2024, 2), (2024, 8), (2027, 11),
                        (2099, 3), (2099, 12), (1999, 12), (2000, 1)]:
        for day in (28, 29, 30, 31):
            if day <= calendar.monthrange(year, month)[1]:
                starts.append(date(year, month, day))
    starts += [date(2024, 2, 29), date(2096, 2, 29), date(2025, 3, 1), date(2025, 6, 15)]
    for k, start in enumerate(starts):
        n = 2 + (k * 5) % 35
        if start.day >= 29:
            n = 36  # three years: every month end comes round
        yield start, n


def schedule_lines():
    for start, n in schedules():
        days = [period_day(start, i).isoformat() for i in range(n)]
        yield " ".join(["dates", start.isoformat(), str(n)] + days)


ZONE_STARTS = [("America/Santiago", date(2024, 8, 8), 14), ("America/Santiago", date(2024, 3, 7), 14),
               ("America/Santiago", date(2022, 9, 11), 26), ("America/Havana", date(2024, 2, 10), 14),
               ("Europe/Berlin", date(2024, 1, 31), 24)]


def day_start(zone, day):
    """The first instant whose local date is `day`."""
    t = int(datetime(day.year, day.month, day.day, tzinfo=zone).timestamp())
    while datetime.fromtimestamp(t - 1, zone).date() >= day:
        t -= 1
    while datetime.fromtimestamp(t, zone).date() < day:
        t += 1
    return t


def zone_lines():
    for name, start, n in ZONE_STARTS:
        zone = ZoneInfo(name)
        first = int(datetime(start.year, start.month, start.day, 9, 30, tzinfo=zone).timestamp())
        times = [first] + [day_start(zone, period_day(start, i)) for i in range(1, n)]
        yield " ".join(["zdates", name, start.isoformat(), str(n)] + [str(t) for t in times])


def seen_lines():
    one = timedelta(days=1)
    for start, n in schedules():
        days = [period_day(start, i) for i in range(n)]
        todays = {start - one, start, start + one, days[-1], days[-1] + one}
        for i in range(1, n, 3):
            todays |= {days[i] - one, days[i], days[i] + one}
        for today in sorted(todays):
            executed = sum(1 for day in days if day < today)
            # At 10:00 the first period (09:30) has come on its day; a later one (00:00) too.
            ahead = [day for day in days if day > today]
            yield " ".join(["seen", start.isoformat(), str(n), today.isoformat(), str(executed),
                            ahead[0].isoformat() if ahead else "-"])


def main():
    for line in schedule_lines():
        print(line)
    for line in zone_lines():
        print(line)
    for line in seen_lines():
        print(line)
    for line in plan_lines():
        print(line)


if __name__ == "__main__":
    main()
