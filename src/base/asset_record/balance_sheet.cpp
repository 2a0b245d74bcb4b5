/*
 * Sorts an account's month snapshots into cash, receivables and current liabilities and derives
 * the rows and totals of one month's sheet. Both factories work alike: they filter the accounts,
 * file each snapshot with `addOrUpdate`, and call `reGroup` once at the end, which builds the rows
 * and sums. The ratios and the comparison with the previous sheet are computed from those totals
 * on request. Liabilities keep their stored sign, so the calculations take their absolute value.
 */
#include "base/asset_record/balance_sheet.h"

#include "base/asset/asset_stat.h"
#include "base/currency/currency_convertor.h"
#include "base/intl/s.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/decimal.h"

#include <cmath>
#include <optional>

bool BalanceSheetItemWrapper::operator==(const BalanceSheetItemWrapper &other) const
{
    // Headers are equal by type or subtype alone, which lets `sectionPass` find one that is
    // already in the list. Account rows are equal when they share the same snapshot object; a row
    // without a snapshot equals only itself.
    if (isGroupHeader())
        return other.isGroupHeader() && type == other.type;
    if (isSubGroupHeader())
        return other.isSubGroupHeader() && subType == other.subType;
    return this == &other || (other.isSnapRow() && snap && snap == other.snap);
}

size_t qHash(const BalanceSheetItemWrapper &item, size_t seed)
{
    if (item.isGroupHeader())
        return qHash(item.type, seed);
    if (item.isSubGroupHeader())
        return qHash(item.subType, seed);
    // Equal rows share a snapshot and therefore an account id, so their hashes agree. Two
    // snapshots of one account collide but remain unequal.
    return qHash(item.snap ? item.snap->assetId : qint64(0), seed);
}

QString BalanceSheetItemWrapper::toString() const
{
    return QStringLiteral("type=") + QString::number(type) + QStringLiteral(";subType=")
        + QString::number(subType) + QStringLiteral(";snap=")
        + (snap ? snap->toString() : QStringLiteral("null"));
}

QString BalanceSheetItemWrapper::getSubTypeName(int subType)
{
    if (subType == BalanceSheet::kSubTypeCash)
        return S::current().balance_sheet_asset_cash();
    if (subType == BalanceSheet::kSubTypeReceivable)
        return S::current().balance_sheet_asset_receivable();
    return QString();
}

namespace {

bool isDebt(const Asset &asset)
{
    return asset.type == Asset::kTypeDebtLoan && asset.stype == Asset::kSubTypeDebt;
}

bool isLoan(const Asset &asset)
{
    return asset.type == Asset::kTypeDebtLoan && asset.stype == Asset::kSubTypeLoan;
}

// The account's amount in the base currency, or none when it is kept in the base currency.
std::optional<double> inBase(
    const Asset &asset, double amount, const QString &baseCurrency, const CurrencyPriceMap *prices)
{
    // An account without a currency counts as kept in the base currency and gives no converted
    // amount; `sectionPass` then uses the display value.
    const QString code = asset.currency.isEmpty() ? baseCurrency : asset.currency;
    if (code == baseCurrency)
        return std::nullopt;
    CurrencyMoneyMap money;
    money.insert(code, amount);
    return CurrencyConvertor::convertMoneyToBase(prices, money);
}

} // namespace

bool BalanceSheet::isAssetCash(const AssetSnapshot &snap)
{
    if (!snap.asset)
        return false;
    // A credit account with a positive balance is money the user holds, so it counts as cash.
    return (snap.asset->type == Asset::kTypeCredit && snap.value > 0) || snap.asset->isCommon();
}

bool BalanceSheet::isAssetReceivable(const AssetSnapshot &snap)
{
    return snap.asset && isLoan(*snap.asset);
}

bool BalanceSheet::isLiabilityCredit(const AssetSnapshot &snap)
{
    return snap.asset && snap.asset->type == Asset::kTypeCredit;
}

bool BalanceSheet::isLiabilityDebt(const AssetSnapshot &snap)
{
    return snap.asset && isDebt(*snap.asset);
}

int BalanceSheet::getSnapSubType(const AssetSnapshot &snap)
{
    // Cash must be tested before credit: a credit account at 200 is cash, at -200 it falls through
    // to the current liabilities.
    if (isAssetCash(snap))
        return kSubTypeCash;
    if (isAssetReceivable(snap))
        return kSubTypeReceivable;
    if (isLiabilityCredit(snap) || isLiabilityDebt(snap))
        return kSubTypeCurrentLiability;
    return kSubTypeNone;
}

bool BalanceSheet::shouldAddInSheet(const Asset &asset)
{
    return asset.incount == 1;
}

bool BalanceSheet::addOrUpdate(const SnapPtr &snap)
{
    // Zero balances get no row, and false tells the caller that nothing was filed.
    if (!snap || snap->value == 0)
        return false;
    QList<SnapPtr> &list = subTypeSnaps[getSnapSubType(*snap)];
    // Compares pointers, so the same object is not filed twice, while two separate snapshots of
    // one account both stay.
    if (!list.contains(snap))
        list.append(snap);
    return true;
}

// The order of the passes is the order of the rows: cash, receivables, liabilities. Snapshots
// filed under `kSubTypeNone` are in no pass and so reach neither rows nor totals.
void BalanceSheet::reGroup()
{
    totalAsset = 0;
    totalLiability = 0;
    items.clear();
    sectionPass(kGroupAsset, kSubTypeCash);
    sectionPass(kGroupAsset, kSubTypeReceivable);
    sectionPass(kGroupLiability, kSubTypeCurrentLiability);
}

void BalanceSheet::sectionPass(int group, int subType)
{
    const auto found = subTypeSnaps.constFind(subType);
    if (found == subTypeSnaps.cend() || found->isEmpty())
        return;
    int assetRows = 0;
    double assetSum = 0;
    int liabilityRows = 0;
    double liabilitySum = 0;

    const BalanceSheetItemWrapper header { group, kSubTypeNone, nullptr, false };
    // The receivable pass finds the asset header already there when the cash pass has added it.
    if (!items.contains(header))
        items.append(header);
    if (group == kGroupAsset) {
        const BalanceSheetItemWrapper subHeader { kGroupAsset, subType, nullptr, false };
        if (!items.contains(subHeader)) {
            // The last cash row no longer ends the group once a receivable section follows. The
            // liability pass adds no sub-header, so the last asset row keeps its mark.
            if (!items.isEmpty())
                items.last().isLast = false;
            items.append(subHeader);
        }
    }
    qsizetype previous = -1;
    for (const SnapPtr &snap : *found) {
        // Classified again from the current value; a snapshot that now belongs to another subtype
        // gets no row here.
        if (getSnapSubType(*snap) != subType)
            continue;
        // An index is kept, not a reference, because the append below may move the rows in memory.
        if (previous >= 0)
            items[previous].isLast = false;
        items.append({ 0, kSubTypeNone, snap, true });
        previous = items.size() - 1;

        // The converted amount wins where there is one, so accounts in different currencies can be
        // summed.
        const double amount = snap->valueInBase ? *snap->valueInBase : snap->getDisplayValue();
        // Debts are liabilities whatever their amount, credit accounts unless the amount is above
        // zero; everything else adds to the assets.
        bool liability = false;
        if (snap->asset) {
            if (isDebt(*snap->asset))
                liability = true;
            else if (snap->asset->type == Asset::kTypeCredit)
                liability = !(amount > 0);
        }
        if (liability) {
            ++liabilityRows;
            liabilitySum = Decimal::add(liabilitySum, amount);
        } else {
            ++assetRows;
            assetSum = Decimal::add(assetSum, amount);
        }
    }
    if (assetSum != 0.0) {
        assetCount += assetRows;
        totalAsset = Decimal::add(totalAsset, assetSum);
    }
    if (liabilitySum != 0.0) {
        liabilityCount += liabilityRows;
        totalLiability = Decimal::add(totalLiability, liabilitySum);
    }
}

BalanceSheet BalanceSheet::newSheetFromAssetStat(
    const AssetStat &stat, const DateFilter &month, const QString &baseCurrency)
{
    BalanceSheet sheet(AssetSnapshot::getDataTimeInSec(month));
    const CurrencyPriceMap *prices = stat.priceMap ? &*stat.priceMap : nullptr;
    for (const Asset &asset : stat.assetList) {
        if (!shouldAddInSheet(asset))
            continue;
        double value = 0;
        if (asset.isDebtLoan()) {
            // A debt counts only below zero and a loan only above it. A debt at -300 keeps -300;
            // one at 50 becomes 0 and is then dropped by `addOrUpdate`.
            if (isDebt(asset))
                value = asset.money > 0 ? 0 : asset.money;
            else if (isLoan(asset))
                value = asset.money > 0 ? asset.money : 0;
        } else {
            value = asset.getMoneyWithInstalment();
        }
        // Debts and loans in another currency are converted like every other account, so the
        // totals hold base-currency amounts only.
        const std::optional<double> valueInBase = inBase(asset, value, baseCurrency, prices);
        sheet.addOrUpdate(std::make_shared<AssetSnapshot>(
            AssetSnapshot::newSnap(asset, sheet.timeInSec, value, 0.0, valueInBase)));
    }
    // Must follow the last snapshot: rows and totals are built here and not while filing.
    sheet.reGroup();
    return sheet;
}

BalanceSheet BalanceSheet::newSheetFromAssetSnapshot(
    const DateFilter &month, const QList<SnapPtr> &snaps)
{
    BalanceSheet sheet(AssetSnapshot::getDataTimeInSec(month));
    for (const SnapPtr &snap : snaps) {
        // Snapshots without an account or of an uncounted one are left out. The others are shared
        // with the caller, not copied.
        if (snap && snap->asset && shouldAddInSheet(*snap->asset))
            sheet.addOrUpdate(snap);
    }
    sheet.reGroup();
    return sheet;
}

// Assets of 1000 and liabilities of -300 give 700.
double BalanceSheet::getTotalBalance() const
{
    // In cents: equal net assets reached through other totals compare equal.
    return Decimal::sub(totalAsset, std::abs(totalLiability));
}

double BalanceSheet::getPercent() const
{
    // The share of assets in assets plus liabilities: 1000 and -250 give 0.8. Without positive
    // assets it is 0, which also avoids dividing by zero.
    if (!(totalAsset > 0))
        return 0;
    return totalAsset / (totalAsset + std::abs(totalLiability));
}

double BalanceSheet::getDebtRatio() const
{
    // Liabilities of -250 against assets of 1000 give 0.25. Without assets the ratio is 1 if there
    // are liabilities and 0 if there are none.
    if (totalAsset > 0)
        return std::abs(totalLiability) / totalAsset;
    return std::abs(totalLiability) > 0 ? 1 : 0;
}

std::pair<double, double> BalanceSheet::getDiffValue() const
{
    if (!lastMonthSheet)
        return { 0.0, 0.0 };
    const double previous = lastMonthSheet->getTotalBalance();
    const double change = Decimal::sub(getTotalBalance(), previous);
    // Dividing by the absolute value keeps the sign of the change: from -200 to -100 is +100 and a
    // ratio of 0.5. A previous balance of zero gives a ratio of 0.
    return { change, previous == 0 ? 0.0 : change / std::abs(previous) };
}

QString BalanceSheet::toString() const
{
    QStringList rows;
    for (const BalanceSheetItemWrapper &item : items)
        rows << item.toString();
    return QStringLiteral("timeInSec=") + QString::number(timeInSec) + QStringLiteral(";items=[")
        + rows.join(QStringLiteral(", ")) + u']';
}
