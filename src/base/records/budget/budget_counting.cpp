/*
 * Decides which bills count against a budget and by how much. spendOf gives the counted amount,
 * and keptOutOf reuses it on a copy of the bill without the mark, so both follow the same
 * arithmetic.
 */
#include "base/records/budget/budget_counting.h"

#include "base/records/bill.h"
#include "base/records/bill_extra.h"
#include "base/records/bill_list/bill_stat_item.h"

namespace budget_counting {

bool isBudgetExpense(const Bill &bill)
{
    return bill.type == Bill::kTypeSpend || bill.type == Bill::kTypeBaoxiao
        || bill.type == Bill::kTypeInterestSpend;
}

double spendOf(const Bill &bill, const QString &baseCurrency)
{
    const bool expense = isBudgetExpense(bill);
    const bool moves = bill.type == Bill::kTypeTransfer || bill.type == Bill::kTypeCreditRepay;
    if (!expense && !moves)
        return 0;
    const StatSet set = BillStatItem::fromBill2(bill, true, QString(), baseCurrency).statSet;
    // Moving money is not spending, so a transfer or repayment contributes its fee alone.
    const double amount = expense ? set.totalSpend() : set.transferFee;
    return amount > 0 ? amount : 0;
}

bool isKeptOutExpense(const Bill &bill)
{
    return isBudgetExpense(bill) && bill.isNotBudget();
}

double keptOutOf(const Bill &bill, const QString &baseCurrency)
{
    if (!isKeptOutExpense(bill))
        return 0;
    // The same bill without the mark: what the budget would have counted of it.
    Bill counted = bill;
    // Clears just this bit and leaves the other flags as they are.
    counted.extra->flag &= ~BillExtra::kFlagNotBudget;
    return spendOf(counted, baseCurrency);
}

} // namespace budget_counting
