#pragma once

#include "base/asset_record/balance_sheet.h"

#include <QList>
#include <QString>

#include <memory>

class Database;
class DateFilter;

using BalanceSheetPtr = std::shared_ptr<BalanceSheet>;

// The balance sheets of a range of months, from the derived asset lines of the user's counted
// accounts (every status, debts and loans included).
//
// The range ends at the latest with the month before the current one (`Clock`): the current
// month's sheet comes from the account list instead. One sheet per month that has at least one
// snapshot, oldest first; each compares with the sheet before it (`lastMonthSheet`), the first
// with the month before the range, which is built for that and not returned. A month without
// snapshots is left out and the next sheet compares with the last one built.
//
// Holds no state; the database is the application's when null.
class AssetTrendDataLoader
{
public:
    explicit AssetTrendDataLoader(Database *db = nullptr)
        : db_(db)
    { }

    QList<BalanceSheetPtr> load(const QString &userId, const QString &baseCurrency,
        const DateFilter &start, const DateFilter &end) const;

private:
    Database *db_;
};
