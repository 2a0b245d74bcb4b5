#!/usr/bin/env python3
"""What the money paths between a USD account and a CNY book move, worked out with Python's
decimal: the reference of the currency paths of local_service_test.cpp.

    money_paths_reference.py

The day's prices are those of the service's currency list: USD 7.2, CNY 1. U is a USD credit
card, B a CNY bank card, L a loan and D a debt (their records in the base currency). A converted
amount is the amount times the price of its currency over the price of the target's, rounded to the
cent, an exact half away from zero.

One line per conversion the test types into a bill as the conversion dialog would show it:

    rate NAME AMOUNT FROM TO CONVERTED

One line per period of the installment plan of the paths, each booked on U:

    period INDEX MONEY BASE

MONEY is the period's principal plus interest in USD, BASE its value in CNY.

One line per step of a path:

    step PATH STEP ACCOUNT:DELTA,... OUT IN

STEP is create, edit, delete or a further movement (collect, repay); the deltas are the balances
the service answers less those before the path began, each account in its own currency; OUT is
what the base totals count out (expenses and reimbursable expenses less their refunds and
reimbursements) and IN what they count in (incomes and interest received), both in CNY, as
differences from before the path.
"""

from decimal import ROUND_DOWN, ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")
PRICES = {"CNY": Decimal("1"), "USD": Decimal("7.2")}


def cents(value):
    return value.quantize(CENT, rounding=ROUND_HALF_UP)


def convert(amount, source, target):
    return cents(Decimal(amount) * PRICES[source] / PRICES[target])


def text(value):
    return str(cents(value))


def split_first(total, periods):
    """The amount of the first period under the remainder rule "first": every other period
    takes the average cut to the cent, the first the rest."""
    total = Decimal(total)
    average = (total / periods).quantize(Decimal("0.00000001"), rounding=ROUND_HALF_UP)
    cut = average.quantize(CENT, rounding=ROUND_DOWN)
    if cut == average:
        return average
    return total - cut * (periods - 1)


lines = []


def rate(name, amount, source, target):
    value = convert(amount, source, target)
    lines.append(f"rate {name} {amount} {source} {target} {text(value)}")
    return value


def step(path, name, deltas, out, into):
    shown = ",".join(f"{account}:{text(deltas.get(account, Decimal(0)))}" for account in "UBLD")
    lines.append(f"step {path} {name} {shown} {text(out)} {text(into)}")


ZERO = Decimal(0)

# An installment plan of 1000.01 with 30.02 of interest over 3 periods on U, started today: its
# first period (principal and interest, both in USD) is booked on U; the totals count its value in
# CNY. Deleting the period's bill gives it back.
principal = split_first("1000.01", 3)
interest = split_first("30.02", 3)
period = principal + interest
rest = (Decimal("1000.01") - principal) / 2 + (Decimal("30.02") - interest) / 2
for index, money in enumerate((period, rest, rest)):
    lines.append(f"period {index} {text(money)} {text(convert(money, 'USD', 'CNY'))}")
step("installment", "create", {"U": -period}, convert(period, "USD", "CNY"), ZERO)
step("installment", "delete", {}, ZERO, ZERO)

# A repayment of U from B: 720.50 out of B, what the dialog converts into U; edited to 360.25.
for name, amount in (("create", "720.50"), ("edit", "360.25")):
    into = rate("repay_" + name, amount, "CNY", "USD")
    step("repay", name, {"B": -Decimal(amount), "U": into}, ZERO, ZERO)
step("repay", "delete", {}, ZERO, ZERO)

# A loan of 300 out of U (the amount moves both sides as it is; the lending bill the service
# makes carries its value in CNY, which the totals of debts and loans count), its lending bill
# edited to 250, 100.50 of it collected into U, then both bills deleted.
rate("loan_create", "300", "USD", "CNY")
for name, amount in (("create", "300"), ("edit", "250")):
    step("loan", name, {"U": -Decimal(amount), "L": Decimal(amount)}, ZERO, ZERO)
collected = Decimal("100.50")
step("loan", "collect", {"U": -Decimal(250) + collected, "L": Decimal(250) - collected}, ZERO, ZERO)
step("loan", "delete", {}, ZERO, ZERO)

# A debt of 500 borrowed into U (its bill carrying its value in CNY), 120.25 of it repaid from U,
# then both bills deleted.
rate("debt_create", "500", "USD", "CNY")
borrowed = Decimal("500")
step("debt", "create", {"U": borrowed, "D": -borrowed}, ZERO, ZERO)
repaid = Decimal("120.25")
step("debt", "repay", {"U": borrowed - repaid, "D": -borrowed + repaid}, ZERO, ZERO)
step("debt", "delete", {}, ZERO, ZERO)

# An expense of 15.55 on U refunded with 10 into B (edited to 12.50); deleting the refund leaves
# the expense.
expense = Decimal("15.55")
expense_base = rate("expense", "15.55", "USD", "CNY")
for name, amount in (("create", "10"), ("edit", "12.50")):
    refund = rate("refund_" + name, amount, "USD", "CNY")
    step("refund", name, {"U": -expense, "B": refund}, expense_base - refund, ZERO)
step("refund", "delete", {"U": -expense}, expense_base, ZERO)

# A reimbursable expense of 20 on U reimbursed in full into B; deleting the reimbursement record
# leaves the reimbursable expense.
spent = Decimal("20")
spent_base = rate("reimbursable", "20", "USD", "CNY")
record = rate("reimbursed", "20", "USD", "CNY")
step("reimburse", "create", {"U": -spent, "B": record}, spent_base - record, ZERO)
step("reimburse", "delete", {"U": -spent}, spent_base, ZERO)

# The expense of 15.55 on U edited into an expense of its CNY value on B (no conversion left).
step("move", "create", {"U": -expense}, expense_base, ZERO)
step("move", "edit", {"B": -expense_base}, expense_base, ZERO)
step("move", "delete", {}, ZERO, ZERO)

print("\n".join(lines))
