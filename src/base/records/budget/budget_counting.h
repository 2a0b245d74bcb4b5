#pragma once

#include <QString>

class Bill;

// Which bills a budget counts and how much of each: the one rule of the budgets read with their
// period (`UserBudgetDao::listByDateFilter`), of a category budget added in the editor
// (`UserBudgetDao::loadCateBudgetStat`) and of the list of bills kept out of budgets.
namespace budget_counting {

// An expense (types 0, 5 and 10): the bills a category budget counts, each one bill of its
// count whatever its amount (also when it is kept out of budgets), and the only bills whose
// amount can be kept out of budgets. Refunds, reimbursement records, incomes, transfers and
// the other kinds are none.
bool isBudgetExpense(const Bill &bill);

// What a budget counts of the bill, in the base currency: an expense's spending net of its
// refunds and reimbursements (nothing when it is kept out of budgets), a transfer's or a
// repayment's fee; 0 for anything else. Never below 0.
double spendOf(const Bill &bill, const QString &baseCurrency);

// What an expense kept out of budgets would have counted without its mark; 0 for a bill that
// is not kept out or is no expense (an income so marked is not an expense left out).
double keptOutOf(const Bill &bill, const QString &baseCurrency);

// Whether a bill belongs to the list of bills kept out of budgets: an expense so marked.
bool isKeptOutExpense(const Bill &bill);

} // namespace budget_counting
