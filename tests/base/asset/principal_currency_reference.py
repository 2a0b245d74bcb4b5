#!/usr/bin/env python3
"""The base-currency value of the principal of a debt or loan (a borrowing, a lending, a
repayment, a receipt) moved through an account in another currency, worked out with Python's
decimal: the reference of debt_presenter_test.cpp.

    principal_currency_reference.py

The base currency is CNY; the day's prices against it: USD 7.2, EUR 7.83456789. The principal
moves in the currency of the money account, else of the debt or loan itself; both accounts move
by the amount as it is. The conversion dialog's rate is that currency's price over the base's
written with 8 decimals; the value in the base currency is the amount times that rate, to the
cent, an exact half away from zero.

One line per case:

    principal NAME DEBT MONEY AMOUNT PAID BASE

DEBT is the currency of the debt or loan, MONEY that of the money account ("-": none), PAID the
currency the amount moves in ("CNY": the base currency, no conversion), BASE what the totals
count in CNY.
"""

from decimal import ROUND_HALF_UP, Decimal

PRICES = {"CNY": Decimal("1"), "USD": Decimal("7.2"), "EUR": Decimal("7.83456789")}
CASES = [
    ("base_debt_usd_account", "CNY", "USD", "500"),
    ("usd_debt_cny_account", "USD", "CNY", "500"),
    ("usd_debt_usd_account", "USD", "USD", "123.45"),
    ("usd_debt_no_account", "USD", "-", "100"),
    ("eur_debt_no_account", "EUR", "-", "99.99"),
    ("eur_debt_usd_account", "EUR", "USD", "0.07"),
    ("base_debt_cny_account", "CNY", "CNY", "500"),
    ("base_debt_no_account", "CNY", "-", "250.5"),
]

for name, debt, money, amount in CASES:
    paid = debt if money == "-" else money
    rate = (PRICES[paid] / PRICES["CNY"]).quantize(Decimal("0.00000001"), ROUND_HALF_UP)
    value = (Decimal(amount) * rate).quantize(Decimal("0.01"), ROUND_HALF_UP)
    print("principal", name, debt, money, amount, paid, value)
