/*
 * Builds the picker's entries by letting AssetStat sort the accounts and drop debts and loans,
 * then applying the excluded ids and the kind.
 */
#include "base/asset/asset_picker_filter.h"

#include "base/asset/asset_stat.h"
#include "base/kv/refresh_stamp.h"

QList<ChooseAssetItem> AssetPickerFilter::filter(const QList<Asset> &accounts) const
{
    // Tests the accounts given, not those that pass: when the filter drops them all, no
    // add-account block appears.
    if (accounts.isEmpty())
        return { ChooseAssetItem::add() };
    QList<ChooseAssetItem> items;
    if (canChooseNull)
        items.append(ChooseAssetItem::none());
    AssetStat stat;
    stat.setAssetList(accounts, assetStatus, false, false,
        { .restoreToggle = false, .sortCallback = &Asset::sortAssetByTypeAndVisible });
    for (const Asset &asset : std::as_const(stat.assetList)) {
        if (excludeIds.contains(asset.assetId))
            continue;
        if (assetType == -1 || assetType == asset.type)
            items.append(ChooseAssetItem::of(asset));
    }
    return items;
}

bool assetPickerNeedsRefresh(qsizetype shownItems)
{
    if (shownItems < 2)
        return true;
    return isExpired(QStringLiteral("time_last_refresh_asset"), kAssetListRefreshSpanMs);
}
