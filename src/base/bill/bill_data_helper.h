#pragma once

#include "base/records/bill.h"

// The amount texts of a bill, as every list row and the detail sheet show them. Pure: reads
// only the bill, the money switches (several currencies, thousands) and the display language.
//
// From the stored amounts (money, the signed fee or coupon F, the currency record, refunds and
// reimbursements) it works out:
//  - the gross amount G (money + |F|, or the source value "sv" of a foreign-currency bill) and
//    the net amount N (money, or sv - |F|);
//  - the actual amount A: N less the refunds R and the reimbursed amount B, one two-decimal
//    subtraction after the other; a negative rest is shown as a positive amount of the opposite
//    kind (an expense refunded beyond its amount shows as income), which is the display type;
//  - `moneyStr`: G for transfers and repayments, else A, with the display type's sign;
//    `totalMoneyStr`: G with the bill's own sign; `currencyStr`: "≈" and the base value when the
//    base currency differs from the source one, else "=" and the target value, else null;
//  - `subItems`: the refund, reimbursement and fee or coupon texts, and with `withReal` (when
//    any of them is present) the actual-amount line.
// Comparisons of N with R and B are made on two-decimal values, so 0.1 + 0.2 refunded of 0.3
// is a full refund.
class BillDataHelper
{
public:
    static BillMoneyItems getDisplayMoney(const Bill &bill, bool withReal = false);
};
