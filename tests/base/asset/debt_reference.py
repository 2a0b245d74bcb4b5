#!/usr/bin/env python3
"""Debts and loans worked out with Python's decimal over generated runs of borrowing, lending,
edits, repayments and interest: the reference of debt_reference_test.cpp.

    debt_reference.py

One line per run of one debt or loan account and one money account:

    run STYPE PRINCIPAL STEP... = BALANCE LOANMONEY TOTALPAY MONEY LEFT TOTAL PAID INTEREST

Amounts are in cents. STYPE is 51 (a debt: what the user owes, balance and principal at most 0)
or 52 (a loan: what others owe him, at least 0). The account starts with balance and principal
-PRINCIPAL (debt) or PRINCIPAL (loan) and nothing repaid; the money account holds 1,000,000.00.
Each STEP is applied in order with two-decimal arithmetic:

    pay:P:I    a repayment of the debt of principal P with interest I paid (the balance and the
               repaid total rise by P, the money account falls by P + I), or a receipt on the
               loan of P with interest I received (the balance falls by P, the received total
               rises by P, the money account rises by P + I); P or I may be 0, not both;
    add:K:O:M  more borrowing on the debt or lending on the loan: bill K of the run's such bills
               (from 0; a new bill when K is their count so far, O then 0), whose amount was O,
               now M: the principal moves by M - O away from 0, the balance becomes principal +
               repaid (debt) or principal - received (loan), and the money account rises (debt)
               or falls (loan) by M - O.

BALANCE, LOANMONEY, TOTALPAY and MONEY are the accounts afterwards; LEFT is what is left to pay or
to receive (the balance's size when it lies on the side of its kind, else 0), TOTAL the
principal's size, PAID the repaid or received total, INTEREST the interest paid or received.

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
    money = 100000000
    interest = 0
    adds = []  # the amounts of the run's add bills, for later edits
    steps = []
    for _ in range(rng.randint(1, 8)):
        kind = rng.choice(["pay", "pay", "pay", "add", "edit"])
        if kind == "edit" and not adds:
            kind = "add"
        if kind == "pay":
            p = rng.choice([0, amount(rng), amount(rng)])
            i = rng.choice([0, 0, 1, amount(rng)]) if p else amount(rng)
            balance += p if stype == DEBT else -p
            totalpay += p
            money += -(p + i) if stype == DEBT else p + i
            interest += i
            steps.append(f"pay:{p}:{i}")
        else:
            m = amount(rng)
            if kind == "edit":
                k = rng.randrange(len(adds))
                old, adds[k] = adds[k], m
            else:
                k, old = len(adds), 0
                adds.append(m)
            d = m - old
            if stype == DEBT:
                loan_money -= d
                balance = loan_money + totalpay
                money += d
            else:
                loan_money += d
                balance = loan_money - totalpay
                money -= d
            steps.append(f"add:{k}:{old}:{m}")
    if stype == DEBT:
        left = -balance if balance <= 0 else 0
    else:
        left = balance if balance > 0 else 0
    line = ["run", str(stype), str(principal)] + steps + [
        "=", str(balance), str(loan_money), str(totalpay), str(money), str(left),
        str(abs(loan_money)), str(totalpay), str(interest)]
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
        for k in range(30):
            line, balance, loan_money = run_case(rng, stype, PRINCIPALS[k % len(PRINCIPALS)])
            print(line)
            if stype == LOAN or balance < 0:
                left_sum += balance
            total_sum += loan_money
        print(f"summary {stype} {left_sum} {total_sum} {share(left_sum, total_sum)}")


if __name__ == "__main__":
    main()
