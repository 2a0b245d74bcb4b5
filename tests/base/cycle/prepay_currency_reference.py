#!/usr/bin/env python3
"""What a pre-payment of an installment plan moves when the paying account or the card is in
another currency than the base currency (CNY), worked out with Python's decimal: the reference of
installment_prepay_presenter_test.cpp.

    prepay_currency_reference.py

Prices against the base currency: CNY 1, USD 7.2, EUR 7.8. The conversion dialog starts from the
amount plus the interest as its source amount, the interest as its fee; its rate is the source's
price over the target's, written with 8 decimals; the target amount is (source - fee) * rate to
the cent; the base amount is the target amount when the target is the base currency, the source
amount when the source is, else the source amount times its price over the base's, to the cent.
Cents are rounded half away from zero.

One line per case:

    prepay NAME FROM CARD AMOUNT INTEREST PRINCIPAL TARGET BASE OUT IN SPEND

FROM and CARD are the currencies of the paying account and of the card, PRINCIPAL what is left
of the plan (in the card's currency); TARGET and BASE the dialog's confirmed amounts; OUT what the
paying account gives (its currency), IN what reaches the card (its currency), SPEND the base
amount of the expense that closes the plan, "-" when the card is in the base currency.
"""

from decimal import ROUND_HALF_UP, Decimal

BASE = "CNY"
PRICES = {"CNY": Decimal("1"), "USD": Decimal("7.2"), "EUR": Decimal("7.8")}
CENT = Decimal("0.01")

CASES = [
    ("usd_pays_cny_card", "USD", "CNY", "1000", "50", "900"),
    ("usd_pays_usd_card", "USD", "USD", "1000", "50", "900"),
    ("usd_pays_usd_card_no_interest", "USD", "USD", "500", "0", "500"),
    ("eur_pays_usd_card", "EUR", "USD", "333.33", "12.5", "4321.09"),
    ("cny_pays_usd_card", "CNY", "USD", "7200", "72", "900"),
]


def cents(value):
    return value.quantize(CENT, rounding=ROUND_HALF_UP)


def main():
    for name, source, card, amount, interest, principal in CASES:
        amount, interest, principal = Decimal(amount), Decimal(interest), Decimal(principal)
        gross = amount + interest
        rate = (PRICES[source] / PRICES[card]).quantize(Decimal("0.00000001"), ROUND_HALF_UP)
        target = cents((gross - interest) * rate)
        if card == BASE:
            base = target
        elif source == BASE:
            base = gross
        else:
            base = cents(gross * PRICES[source] / PRICES[BASE])
        out = amount + interest
        # The card's currency in the base currency: the base amount of what reached the card
        # (the source amount less the fee) over the target amount.
        if card == BASE:
            spend = "-"
        else:
            spend = str(cents(principal * base * (gross - interest) / gross / target))
        print("prepay", name, source, card, amount, interest, principal, target, base,
              cents(out), target, spend)


main()
