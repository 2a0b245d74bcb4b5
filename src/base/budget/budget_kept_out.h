#pragma once

#include "base/database/bill_dao.h"
#include "base/records/bill.h"
#include "base/statistics/bill_sheet_loaders.h"

#include <QList>
#include <QString>

class Database;

// The bills behind the whole-book budget's "expenses not included in the budget": the expenses
// of the period and books kept out of budgets (budget_counting::isKeptOutExpense), newest first.
// A bill of another kind that carries the mark (an income, a transfer) is not listed, as its
// amount is not in the sum. `userId` and a null database as for the bill sheets' loaders.
namespace budget_kept_out {

QList<Bill> load(Database *db, const QString &userId, const bill_sheets::SheetFilters &filters);
// The same list in parts, read page by page.
BillListParts parts(Database *db, const QString &userId, const bill_sheets::SheetFilters &filters);

} // namespace budget_kept_out
