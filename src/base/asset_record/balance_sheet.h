#pragma once

#include "base/records/asset_snapshot.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>

class AssetStat;
class DateFilter;

// Snapshots are shared between the derived lines that made them and the sheets that file them.
using SnapPtr = std::shared_ptr<AssetSnapshot>;

// One row of a balance sheet: a group header (`type` 1 assets, 2 liabilities; `subType` 10), a
// sub-group header of the assets (`type` 1, `subType` 11 cash or 12 receivables) or a snapshot
// row (`type` 0, `subType` 10, `snap` set). `isLast` marks the last snapshot row of its group,
// which views draw with rounded bottom corners.
struct BalanceSheetItemWrapper
{
    int type = 0;
    int subType = 10;
    SnapPtr snap {};
    bool isLast = false;

    bool isGroupHeader() const { return type > 0 && subType <= 10; }
    bool isSubGroupHeader() const { return type > 0 && subType > 10; }
    bool isSnapRow() const { return type <= 0; }

    // Group headers are equal by type, sub-group headers by sub-type; a snapshot row is equal
    // only to the row of the very same snapshot.
    bool operator==(const BalanceSheetItemWrapper &other) const;
    QString toString() const;

    // The title of a sub-group header (11 cash, 12 receivables); empty for other sub-types.
    static QString getSubTypeName(int subType);
};

// The type for a group header, the sub-type for a sub-group header, the account id for a
// snapshot row.
size_t qHash(const BalanceSheetItemWrapper &item, size_t seed = 0);

// The balance sheet of one month: the month-end snapshots of the counted accounts filed by
// section, the display rows, the totals of the asset and the liability group and what follows
// from them (net assets, asset share, debt ratio, change against the month before).
//
// A sheet is built by filing snapshots (`addOrUpdate`, or the builders) and then `reGroup` once.
// Amounts go through `Decimal`; an account in another currency counts with its `valueInBase`.
class BalanceSheet
{
public:
    // Sections (sub-types) of the snapshots.
    static constexpr int kSubTypeNone = 10; // filed, never shown or summed
    static constexpr int kSubTypeCash = 11;
    static constexpr int kSubTypeReceivable = 12;
    static constexpr int kSubTypeCurrentLiability = 21;
    // Groups (row types).
    static constexpr int kGroupAsset = 1;
    static constexpr int kGroupLiability = 2;

    explicit BalanceSheet(qint64 timeInSec = 0)
        : timeInSec(timeInSec)
    { }

    qint64 timeInSec; // the month's last day, 00:00 local time
    double totalAsset = 0;
    double totalLiability = 0; // 0 or below as a rule
    QMap<int, QList<SnapPtr>> subTypeSnaps; // filed snapshots by section, in filing order
    QList<BalanceSheetItemWrapper> items; // display rows, built by reGroup
    int assetCount = 0;
    int liabilityCount = 0;
    // The sheet of the month before, when its builder set one.
    std::shared_ptr<const BalanceSheet> lastMonthSheet;

    // The section of a snapshot: 11 for an ordinary account or a credit card in credit, 12 for
    // a loan, 21 for a credit card in debt or a debt, 10 for the rest (no account included).
    static int getSnapSubType(const AssetSnapshot &snap);
    static bool isAssetCash(const AssetSnapshot &snap);
    static bool isAssetReceivable(const AssetSnapshot &snap);
    static bool isLiabilityCredit(const AssetSnapshot &snap);
    static bool isLiabilityDebt(const AssetSnapshot &snap);
    // The account is counted in totals ("incount" 1).
    static bool shouldAddInSheet(const Asset &asset);

    // Files `snap` at the end of its section's list; a value of 0 is not filed (false). The same
    // snapshot object filed twice stays in its place. Rows and totals wait for reGroup.
    bool addOrUpdate(const SnapPtr &snap);
    // Rebuilds the rows and the totals from the filed snapshots.
    void reGroup();

    // The current month's sheet from the account list: one computed snapshot per counted
    // account (a debt above 0 or a loan not above 0 counts 0; other accounts less their
    // remaining installments), converted into the base currency `baseCurrency` with the list's
    // prices when kept in another currency.
    static BalanceSheet newSheetFromAssetStat(
        const AssetStat &stat, const DateFilter &month, const QString &baseCurrency);
    // The sheet of `month` from snapshots that carry their accounts: those of counted accounts
    // are filed in order.
    static BalanceSheet newSheetFromAssetSnapshot(
        const DateFilter &month, const QList<SnapPtr> &snaps);

    // Net assets: total assets less the size of the liabilities, to the cent.
    double getTotalBalance() const;
    // Assets over assets plus the size of the liabilities; 0 without assets above 0.
    double getPercent() const;
    // The size of the liabilities over the assets; without assets above 0: 1 when there are
    // liabilities, else 0.
    double getDebtRatio() const;
    // (change of net assets against lastMonthSheet, to the cent; that change over the size of
    // the previous net assets); (0, 0) without a previous sheet, a rate of 0 when they were
    // exactly 0. Equal net assets give (0, 0) however their totals differ.
    std::pair<double, double> getDiffValue() const;
    bool isSet() const { return !items.isEmpty(); }

    QString toString() const;

private:
    void sectionPass(int group, int subType);
};
