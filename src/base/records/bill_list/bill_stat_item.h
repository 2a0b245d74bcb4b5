#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QString>

class Bill;
class BillExtra;

// What one bill's contribution reads of the bill, taken from a full bill or from a statistics
// row (StatBill), so both give the same figures by the same code.
struct BillStatInput
{
    int type = 0;
    double money = 0; // the bill's plain amount
    const BillExtra *extra = nullptr; // null: no extra data
    // Its refund bills' and reimbursement records' amounts in the wanted currency, as
    // Bill::getTotalRefundMoneyStat and Bill::getBaoXiaoedMoneyStat give them.
    double refunds = 0;
    double baoxiaoed = 0;
    qint64 imageCount = 0;
};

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
    // The same from the parts of a bill.
    static BillStatItem fromInput(const BillStatInput &bill, bool budgetMode,
        const QString &convertCurrency, const QString &baseCurrency);
};
