#!/usr/bin/env python3
"""Totals of a mix of accounts in several currencies, worked out with Python's decimal: the
reference of asset_totals_reference_test.cpp.

    asset_totals_reference.py

One line per case:

    mix BASE PRICES ACCOUNTS ASSETS LIABILITIES NET

PRICES is CODE:PRICE,... (every code held has a usable price), ACCOUNTS is KIND:CODE:AMOUNT,...
in list order, KIND "m" for a cash account and "c" for a credit card. Each account is converted
on its own: its amount times its rate (price over the base currency's price, a double quotient;
1 for the base currency), the double product rounded to the cent. Cash accounts and cards with a
positive amount are assets, the other cards liabilities; each total is the sum of its accounts'
cents, NET the assets plus the liabilities. Rounding: the exact binary value of the double to
the nearest cent, an exact half away from zero.
"""

import random
from decimal import ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")
CODES = ["CNY", "USD", "EUR", "HKD", "JPY"]
PRICES = ["1", "7.1", "7.8", "0.9", "0.0489", "0.125", "1.25", "190.5", "0.5", "9.0123",
          "7.2345", "0.0467"]


def round2(value):
    return Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP)


def rate(base, code, prices):
    if code == base:
        return 1.0
    return prices[code] / prices[base]


def amount_text(generator):
    cents = generator.choice([generator.randint(1, 999), generator.randint(1, 10**6),
                              generator.randint(1, 10**9)])
    sign = -1 if generator.random() < 0.25 else 1
    return str(sign * Decimal(cents) / 100)


def cases():
    generator = random.Random(131)
    for _ in range(400):
        base = generator.choice(CODES[:3])
        held = generator.sample(CODES, generator.randint(1, 4))
        prices = {code: generator.choice(PRICES) for code in sorted(set(held) | {base})}
        accounts = [(generator.choice("mmc"), generator.choice(held), amount_text(generator))
                    for _ in range(generator.randint(1, 9))]
        yield base, prices, accounts


def main():
    for base, prices, accounts in cases():
        floats = {code: float(price) for code, price in prices.items()}
        assets = Decimal(0)
        liabilities = Decimal(0)
        for kind, code, amount in accounts:
            value = round2(float(amount) * rate(base, code, floats))
            if kind == "c" and value <= 0:
                liabilities += value
            else:
                assets += value
        print("mix %s %s %s %s %s %s" % (
            base,
            ",".join("%s:%s" % item for item in prices.items()),
            ",".join("%s:%s:%s" % item for item in accounts),
            assets.quantize(CENT), liabilities.quantize(CENT),
            (assets + liabilities).quantize(CENT)))


if __name__ == "__main__":
    main()
