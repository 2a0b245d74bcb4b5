#pragma once

#include "base/currency/currency_convertor.h"
#include "base/records/asset_snapshot.h"

#include <QHash>
#include <QList>
#include <QString>

class Database;
class DateFilter;

// The net flow of an account's bills per month, as the derived asset line needs it.
struct AssetMonthFlows
{
    // Month key (`AssetLineCalculator::getMapKey`) -> inflow less outflow of the month,
    // to two decimals.
    QHash<QString, double> netFlow;
    // A time within the oldest month with bills; 0 without bills.
    qint64 firstBillTime = 0;
};

// The asset line of one account: its balance at the end of every month, derived from its bills
// month by month from the account's first month (the earlier of its creation and its oldest
// bill), the initial money added in the creation month. A stored snapshot of a month replaces
// the derived balance of that month, and the months after it go on from the stored value. A
// finished debt or loan ends with the month it was finished in.
//
// Holds no state; the database is the application's when null.
class AssetLineCalculator
{
public:
    explicit AssetLineCalculator(Database *db = nullptr)
        : db_(db)
    { }

    // The month-end snapshots of `asset` for the months from `start` to `end` (month filters,
    // oldest first) that lie within its line: stored ones (`isCalculated` false) and computed
    // ones, each with the month's net flow as `diff` and, for an account kept in another
    // currency than `baseCurrency`, its shown value (`getDisplayValue`: a debt below 0, a loan
    // above 0) converted with `prices`. Empty when `start` lies after `end`. No live snapshot of
    // the current month is added.
    //
    // Reads the user's stored snapshots of the account up to now (`Clock`) and the account's
    // month figures in one pass over its bills, without reading whole bills.
    QList<AssetSnapshot> getSnapListOfAsset(const QString &userId, const QString &baseCurrency,
        const CurrencyPriceMap &prices, const Asset &asset, const DateFilter &start,
        const DateFilter &end) const;

    // The net flow per month of the account's bills, read from the database.
    AssetMonthFlows monthFlows(
        const QString &userId, const Asset &asset, const QString &baseCurrency) const;

    // The line from stored snapshots (a later one of a month replaces an earlier one) and the
    // bills' month flows.
    static QList<AssetSnapshot> convertSnapshots(const QString &baseCurrency,
        const CurrencyPriceMap &prices, const Asset &asset, const QList<AssetSnapshot> &stored,
        const AssetMonthFlows &flows, const DateFilter &start, const DateFilter &end);

    // "2024_3" for March 2024: the year, "_" and the month in plain digits.
    static QString getMapKey(int year, int month);

private:
    Database *db_;
};
