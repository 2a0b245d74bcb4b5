/*
 * Replaces both ways the base sheet gets its bills, the list and its parts, with budget_kept_out
 * functions given the sheet's user and filters.
 */
#include "gui/budget/budget_kept_out_sheet.h"

#include "base/budget/budget_kept_out.h"

BudgetKeptOutSheet::BudgetKeptOutSheet(
    Args args, UserSession &session, Database *db, QWidget *parent)
    : BillListByBillFlag(std::move(args), session, db, parent)
{ }

QList<Bill> BudgetKeptOutSheet::loadBills()
{
    return budget_kept_out::load(db(), userId(), filters());
}

std::optional<BillListParts> BudgetKeptOutSheet::listParts()
{
    return budget_kept_out::parts(db(), userId(), filters());
}
