#pragma once

#include "base/currency/asset_currency_set.h"
#include "base/records/asset.h"

#include <optional>

// One row of an account list: a group header (the accounts of one kind) or an account.
struct AssetItem
{
    // A group header's account kind (above 0); -1 on an account row.
    int type = -1;
    // The account of an account row; none on a group header.
    std::optional<Asset> asset;
    // Unfolded: a header's own state; an account row copies its group's (debts and loans: true).
    bool visible = true;
    // A group header's per-currency sums of its counted accounts.
    std::optional<AssetCurrencySet> currencySet;

    bool isGroupHeader() const { return type > 0 && !asset; }

    static AssetItem header(int type, bool visible)
    {
        AssetItem item;
        item.type = type;
        item.visible = visible;
        return item;
    }
    static AssetItem row(const Asset &asset, bool visible)
    {
        AssetItem item;
        item.asset = asset;
        item.visible = visible;
        return item;
    }
};
