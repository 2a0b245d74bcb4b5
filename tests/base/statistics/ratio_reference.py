#!/usr/bin/env python3
"""Averages and shares of the statistics page, worked out with Python's decimal and fractions
from the amounts as typed: the reference of ratio_reference_test.cpp.

    ratio_reference.py

Each case is a set of expense and income bills of a period; totals are the exact sums of the
two-decimal amounts. One line per fact:

    case K PERIOD TODAY         PERIOD "month Y M" or "year Y"; TODAY the day the page is seen
    bill K ID TYPE CATEGORY USER MONEY DAY
                                a bill at noon of DAY; CATEGORY 1 Food (with 11 Lunch and 12
                                Dinner under it), 2 Car, 3 Salary; USER u1, u2 or u3
    average K N SPEND INCOME    the average entry: N periods (the days of a past month, the
                                months with bills of a year), SPEND and INCOME the totals
                                divided by N, as the average row shows them: two decimals,
                                an exact half away from zero (of the quotient as the double it
                                is: the total divided by N in floating point)
    share K CATEGORY TEXT BAR   a top-level expense category's row: its share of the expense
                                total as a percentage rounded half away from zero to two
                                decimals and written with as few decimals as it needs but one
                                ("12.5%", "50.0%", "33.33%"), "<2%" below 2 %; BAR the share
                                as a decimal, at least 0.01 below 0.5 %
    slice K CATEGORY TEXT       its pie label's percentage: value x 100 / total with exactly
                                two decimals, rounded as the row's
    member K USER TEXT          a member's expense pie label, likewise (members with expenses)
"""

import calendar
import math
from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction

PARENT = {11: 1, 12: 1}
CASES = [
    # (period, today, [(type, category, user, money, day)])
    ("month 2024 2", "2024-06-01", [
        (0, 11, "u1", "24.01", "2024-02-01"), (0, 12, "u2", "75.99", "2024-02-14"),
        (0, 2, "u1", "100.00", "2024-02-29"), (1, 3, "u1", "1000.00", "2024-02-10")]),
    ("month 2024 2", "2024-06-01", [
        (0, 1, "u1", "1.00", "2024-02-03"), (0, 2, "u2", "2.00", "2024-02-04"),
        (0, 11, "u3", "5.00", "2024-02-05"), (1, 3, "u2", "0.01", "2024-02-06")]),
    ("month 2023 2", "2024-06-01", [
        (0, 1, "u1", "33.33", "2023-02-01"), (0, 2, "u1", "33.33", "2023-02-11"),
        (0, 12, "u2", "33.34", "2023-02-28")]),
    ("month 2024 12", "2025-03-01", [
        (0, 1, "u1", "0.05", "2024-12-01"), (0, 2, "u1", "9.95", "2024-12-31"),
        (0, 11, "u2", "190.00", "2024-12-15"), (1, 3, "u1", "12345.67", "2024-12-20")]),
    ("month 2024 3", "2024-06-01", [
        (0, 1, "u1", "0.10", "2024-03-01"), (0, 2, "u2", "0.20", "2024-03-02"),
        (0, 12, "u3", "0.70", "2024-03-31")]),
    ("month 2024 4", "2024-06-01", [
        (0, 1, "u1", "1234567.89", "2024-04-01"), (0, 2, "u2", "0.01", "2024-04-02"),
        (0, 11, "u1", "98765.43", "2024-04-30"), (1, 3, "u3", "7.77", "2024-04-15")]),
    ("month 2024 6", "2024-09-01", [
        (0, 1, "u1", "1.15", "2024-06-01"), (0, 2, "u2", "8.85", "2024-06-02")]),
    ("year 2023", "2024-06-01", [
        (0, 1, "u1", "100.00", "2023-03-05"), (0, 2, "u2", "50.50", "2023-05-20"),
        (0, 12, "u1", "0.01", "2023-05-21"), (1, 3, "u1", "3000.00", "2023-11-30")]),
    ("year 2024", "2025-06-01", [
        (0, 1, "u1", "10.00", "2024-01-31"), (0, 2, "u2", "20.00", "2024-02-29"),
        (0, 11, "u3", "30.01", "2024-12-31"), (0, 12, "u1", "0.99", "2024-07-07"),
        (1, 3, "u2", "100.00", "2024-07-08")]),
]


def half_up(value, places):
    """`value` (a Decimal, Fraction or float, taken exactly) rounded half away from zero to
    `places` decimals, as a Decimal with that many decimals."""
    scaled = abs(Fraction(value)) * 10 ** places
    units = math.floor(scaled + Fraction(1, 2))
    return Decimal(-units if value < 0 else units).scaleb(-places)


def few_decimals(value):
    text = "%s" % value
    while text.endswith("0") and not text.endswith(".0"):
        text = text[:-1]
    return text


def days_in(period):
    parts = period.split()
    return calendar.monthrange(int(parts[1]), int(parts[2]))[1]


def main():
    bill_id = 1
    for k, (period, today, bills) in enumerate(CASES):
        print("case %d %s %s" % (k, period, today))
        spend = Decimal(0)
        income = Decimal(0)
        categories = {}
        members = {}
        months = set()
        for bill_type, category, user, money, day in bills:
            print("bill %d %d %d %d %s %s %s" % (k, bill_id, bill_type, category, user, money,
                                                day))
            bill_id += 1
            amount = Decimal(money)
            months.add(day[:7])
            if bill_type == 0:
                spend += amount
                top = PARENT.get(category, category)
                categories[top] = categories.get(top, Decimal(0)) + amount
                members[user] = members.get(user, Decimal(0)) + amount
            else:
                income += amount
        n = days_in(period) if period.startswith("month") else len(months)
        # The quotient as the double it is, then its exact value rounded for the row.
        average = [half_up(Decimal(float(total) / n), 2) for total in (spend, income)]
        print("average %d %d %s %s" % (k, n, average[0], average[1]))
        for category, value in sorted(categories.items()):
            share = Fraction(value) / Fraction(spend)
            text = few_decimals(half_up(share * 100, 2)) + "%" if share >= Fraction(2, 100) \
                else "<2%"
            bar = Fraction(1, 100) if share < Fraction(5, 1000) else share
            print("share %d %d %s %r" % (k, category, text, float(bar)))
            print("slice %d %d %s%%" % (k, category, half_up(share * 100, 2)))
        for user, value in sorted(members.items()):
            share = Fraction(value) / Fraction(spend)
            print("member %d %s %s%%" % (k, user, half_up(share * 100, 2)))


if __name__ == "__main__":
    main()
