#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QString>

class Bill;

// One bill's contribution to totals: which figure each bill type feeds, with which sign and
// under which flag, how refunds and reimbursements net against the amount. Every owner of a
// statistic set adds bills through it.
class BillStatItem
{
public:
    qint64 type = 0; // the bill's type
    StatSet statSet;

    // fromBill2 with budget mode off.
    static BillStatItem fromBill(const Bill &bill, const QString &convertCurrency = QString());

    // The contribution of `bill` with its amounts taken in `convertCurrency` (a null text means
    // the user's base currency). Budget mode (budget usage) leaves out bills flagged not in
    // budget; otherwise (lists, statistics) bills flagged not counted are left out of income and
    // spend. Reads the base currency from the money settings.
    static BillStatItem fromBill2(
        const Bill &bill, bool budgetMode, const QString &convertCurrency = QString());
    // The same with the base currency given, for loops over many bills.
    static BillStatItem fromBill2(const Bill &bill, bool budgetMode, const QString &convertCurrency,
        const QString &baseCurrency);
};
