#!/usr/bin/env python3
"""The base-currency value of the interest of a debt or loan paid through an account in another
currency, worked out with Python's decimal: the reference of debt_presenter_test.cpp.

    interest_currency_reference.py

The base currency is CNY; the day's prices against it: USD 7.2, EUR 7.83456789. The conversion
dialog's rate is the account's price over the base's written with 8 decimals; the interest's
value in the base currency is the interest times that rate, to the cent, an exact half away from
zero.

One line per case:

    interest NAME CURRENCY INTEREST BASE

CURRENCY is the currency the interest is paid in ("CNY": the base currency, no conversion), BASE
what the totals count in CNY.
"""

from decimal import ROUND_HALF_UP, Decimal

PRICES = {"CNY": Decimal("1"), "USD": Decimal("7.2"), "EUR": Decimal("7.83456789")}
CASES = [
    ("usd_interest", "USD", "5"),
    ("usd_cents", "USD", "12.34"),
    ("eur_interest", "EUR", "99.99"),
    ("base_interest", "CNY", "5"),
]

for name, code, interest in CASES:
    rate = (PRICES[code] / PRICES["CNY"]).quantize(Decimal("0.00000001"), ROUND_HALF_UP)
    value = (Decimal(interest) * rate).quantize(Decimal("0.01"), ROUND_HALF_UP)
    print("interest", name, code, interest, value)
