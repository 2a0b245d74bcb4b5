/*
 * Narrows the bill sheets' NotBudget selection to kept-out expenses, either on a loaded list or as
 * a test on a list read in parts, with one shared predicate so that both agree.
 */
#include "base/budget/budget_kept_out.h"

#include "base/records/budget/budget_counting.h"

#include <algorithm>

namespace budget_kept_out {

QList<Bill> load(Database *db, const QString &userId, const bill_sheets::SheetFilters &filters)
{
    QList<Bill> bills
        = bill_sheets::loadFlagged(db, userId, filters, bill_sheets::FlagMode::NotBudget);
    bills.removeIf([](const Bill &bill) { return !budget_counting::isKeptOutExpense(bill); });
    return bills;
}

BillListParts parts(Database *db, const QString &userId, const bill_sheets::SheetFilters &filters)
{
    BillListParts list
        = bill_sheets::flaggedParts(db, userId, filters, bill_sheets::FlagMode::NotBudget);
    // The earlier test is moved into the new one before being replaced, so both must pass; an
    // unset one adds no condition.
    list.test = [flagged = std::move(list.test)](const Bill &bill) {
        return budget_counting::isKeptOutExpense(bill) && (!flagged || flagged(bill));
    };
    return list;
}

} // namespace budget_kept_out
