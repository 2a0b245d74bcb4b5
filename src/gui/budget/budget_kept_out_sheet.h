#pragma once

#include "gui/bill/list/bill_list_by_filter_sheets.h"

// The sheet of the whole-book budget's excluded line ("There are ... expenses not included in
// the budget"): the flagged-bills sheet in its not-in-budget kind, listing only the expenses kept
// out of budgets (budget_kept_out.h), the bills whose amounts make the line's sum.
class BudgetKeptOutSheet : public BillListByBillFlag
{
public:
    BudgetKeptOutSheet(
        Args args, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

protected:
    QList<Bill> loadBills() override;
    std::optional<BillListParts> listParts() override;
};
