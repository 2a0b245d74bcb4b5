#!/usr/bin/env python3
"""Totals converted into the base currency, worked out with Python's decimal: the reference of
currency_reference_test.cpp.

    currency_reference.py

One line per case:

    convert BASE PRICES AMOUNTS TOTAL

PRICES is CODE:PRICE,... (the stored rows; a price of 0 is a row without a usable price),
AMOUNTS is CODE:AMOUNT,... in the order they are summed, TOTAL the sum in the base currency as a
decimal text of two places. The rate of a code is 1 for the base currency, else its price over
the base currency's price (a double quotient), 0 when either price is missing or not above 0.
Each amount times its rate (a double product) is rounded to 2 decimals, and so is each partial
sum: the exact binary value of the double is rounded to the nearest cent, an exact half going
away from zero, and read back as the nearest double.

One line per case of the conversion dialog:

    dialog SOURCE FEE RATE TARGET

SOURCE and FEE are typed amounts, RATE a typed rate of up to 8 decimals, TARGET the amount the
dialog shows: (SOURCE - FEE, rounded to the cent) times RATE, the double product written with
2 decimals (its exact value rounded, halves away from zero).
"""

import random
from decimal import ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")
CODES = ["CNY", "USD", "EUR", "HKD", "JPY", "GBP"]
PRICES = ["1", "7.1", "7.8", "0.9", "0.0489", "0.125", "1.25", "190.5", "0.5", "9.0123", "0"]


def round2(value):
    """A double rounded as the amounts are: its exact value to cents, read back as a double."""
    return float(Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP))


def rate(base, code, prices):
    if code == base:
        return 1.0
    base_price = prices.get(base, 0.0)
    price = prices.get(code, 0.0)
    if base_price <= 0 or price <= 0:
        return 0.0
    return price / base_price


def total(base, prices, amounts):
    result = 0.0
    for code, amount in amounts:
        result = round2(result + round2(amount * rate(base, code, prices)))
    return result


def amount_text(generator):
    cents = generator.choice([generator.randint(1, 999), generator.randint(1, 10**7),
                              generator.randint(1, 10**10)])
    sign = -1 if generator.random() < 0.2 else 1
    if generator.random() < 0.15:  # a sum of accounts may carry a third decimal
        return str(sign * Decimal(cents * 10 + generator.randint(1, 9)) / 1000)
    return str(sign * Decimal(cents) / 100)


def cases():
    generator = random.Random(97)
    for _ in range(300):
        base = generator.choice(CODES[:3])
        held = generator.sample(CODES, generator.randint(1, 4))
        priced = set(held) | ({base} if generator.random() < 0.9 else set())
        prices = {code: generator.choice(PRICES[:-1] if code == base else PRICES)
                  for code in sorted(priced)}
        amounts = [(code, amount_text(generator)) for code in held]
        yield base, prices, amounts


def dialog_cases():
    generator = random.Random(98)
    for _ in range(200):
        source = Decimal(generator.randint(1, 10**8)) / 100
        fee = Decimal(generator.choice([0, 0, generator.randint(1, 999)])) / 100
        rate = Decimal(generator.randint(1, 2 * 10**9)) / 10**8
        yield str(source), str(fee), str(rate)


def main():
    for source, fee, rate in dialog_cases():
        net = round2(float(source) - float(fee))
        target = Decimal(net * float(rate)).quantize(CENT, rounding=ROUND_HALF_UP)
        print("dialog %s %s %s %s" % (source, fee, rate, target))
    for base, prices, amounts in cases():
        value = total(base, {c: float(p) for c, p in prices.items()},
                      [(c, float(a)) for c, a in amounts])
        print("convert %s %s %s %s" % (
            base,
            ",".join("%s:%s" % item for item in prices.items()) or "-",
            ",".join("%s:%s" % item for item in amounts),
            Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP)))


if __name__ == "__main__":
    main()
