#!/usr/bin/env python3
"""Debts and loans worked out with Python's decimal over generated runs of borrowing, lending,
repayments and interest: the reference of debt_reference_test.cpp.

    debt_reference.py

One line per run of one account:

    run STYPE PRINCIPAL STEP... = BALANCE LOANMONEY TOTALPAY LEFT TOTAL PAID INTEREST

Amounts are in cents. STYPE is 51 (a debt: what the user owes, balance and principal at most 0)
or 52 (a loan: what others owe him, at least 0). The account starts with balance and principal
-PRINCIPAL (debt) or PRINCIPAL (loan) and nothing repaid. Each STEP is KIND:OLD:NEW, applied in
order with two-decimal arithmetic:

    pay:0:M   a repayment of the debt (raises the balance and the repaid total by M) or a receipt
              on the loan (lowers the balance by M, raises the received total by M);
    add:O:M   more borrowing on the debt or lending on the loan, O the amount of the bill before
              an edit (0 for a new bill): the principal moves by M - O away from 0 and the balance
              becomes principal + repaid (debt) or principal - received (loan);
    int:0:M   an interest bill of M, paid on the debt (type 10) or received on the loan (11);
    oth:0:M   an interest bill of the other kind (11 on a debt, 10 on a loan), which is not this
              account's interest.

BALANCE, LOANMONEY and TOTALPAY are the account afterwards; LEFT is what is left to pay or to
receive (the balance's size when it lies on the side of its kind, else 0), TOTAL the principal's
size, PAID the repaid or received total, INTEREST the sum of the account's interest bills above 0.

One line per kind over all its runs, as the summary card of the open ones shows them:

    summary STYPE LEFT TOTAL SHARE

LEFT is the sum of the debts' balances below 0 (for loans: of all balances) and TOTAL of the
principals, both signed; SHARE is (TOTAL - LEFT) / TOTAL held within [0, 1], 0 when TOTAL is 0,
to 12 decimals.
"""

import random
from decimal import ROUND_HALF_UP, Decimal

DEBT, LOAN = 51, 52
# Principals in cents: a cent, three cents, the largest amount the form takes, others.
PRINCIPALS = [1, 3, 100, 9999999999, 123456, 50000, 7, 99999, 100000000, 31415926]


def amount(rng):
    return rng.choice([1, 2, 3, 99, 100, 1001, 33333, 250000, rng.randint(1, 10 ** 7),
                       rng.randint(1, 10 ** 10)])


def run_case(rng, stype, principal):
    sign = -1 if stype == DEBT else 1
    balance = sign * principal
    loan_money = sign * principal
    totalpay = 0
    interest = 0
    adds = []  # the amounts of the add bills, for later edits
    steps = []
    for _ in range(rng.randint(1, 12)):
        kind = rng.choice(["pay", "pay", "pay", "add", "edit", "int", "oth"])
        if kind == "edit" and not adds:
            kind = "add"
        if kind == "pay":
            m = amount(rng)
            if stype == DEBT:
                balance += m
            else:
                balance -= m
            totalpay += m
            steps.append(f"pay:0:{m}")
        elif kind in ("add", "edit"):
            m = amount(rng)
            old = 0
            if kind == "edit":
                i = rng.randrange(len(adds))
                old, adds[i] = adds[i], m
            else:
                adds.append(m)
            d = m - old
            if stype == DEBT:
                loan_money -= d
                balance = loan_money + totalpay
            else:
                loan_money += d
                balance = loan_money - totalpay
            steps.append(f"add:{old}:{m}")
        else:
            m = rng.choice([0, 1, amount(rng), amount(rng)])
            if kind == "int":
                interest += m
            steps.append(f"{kind}:0:{m}")
    if stype == DEBT:
        left = -balance if balance <= 0 else 0
    else:
        left = balance if balance > 0 else 0
    line = ["run", str(stype), str(principal)] + steps + [
        "=", str(balance), str(loan_money), str(totalpay), str(left), str(abs(loan_money)),
        str(totalpay), str(interest)]
    return " ".join(line), balance, loan_money


def share(left, total):
    if total == 0:
        return Decimal(0)
    value = Decimal(total - left) / Decimal(total)
    return min(max(value, Decimal(0)), Decimal(1)).quantize(Decimal("1e-12"),
                                                            rounding=ROUND_HALF_UP)


def main():
    rng = random.Random(20261225)
    for stype in (DEBT, LOAN):
        left_sum = 0
        total_sum = 0
        for k in range(60):
            line, balance, loan_money = run_case(rng, stype, PRINCIPALS[k % len(PRINCIPALS)])
            print(line)
            if stype == LOAN or balance < 0:
                left_sum += balance
            total_sum += loan_money
        print(f"summary {stype} {left_sum} {total_sum} {share(left_sum, total_sum)}")


if __name__ == "__main__":
    main()
