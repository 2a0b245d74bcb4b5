#pragma once

#include "base/records/asset.h"

#include <QList>
#include <QSet>

#include <optional>

// One entry of the account picker: an account, the no-account entry, or the add-account block
// shown when the user has no account at all.
struct ChooseAssetItem
{
    std::optional<Asset> asset;
    bool isAdd = false;
    bool isNone = false;

    static ChooseAssetItem add() { return { std::nullopt, true, false }; }
    static ChooseAssetItem none() { return { std::nullopt, false, true }; }
    static ChooseAssetItem of(const Asset &asset) { return { asset, false, false }; }
};

// Which accounts the account picker offers, and in which order: shown accounts before hidden
// ones, credit cards first, then by kind and the user's order; never debts and loans.
struct AssetPickerFilter
{
    bool canChooseNull = false; // a no-account entry first
    int assetType = -1; // only this kind; -1 for every kind
    int assetStatus = 0; // only this status; -1 for every status
    QSet<qint64> excludeIds {}; // never offered

    // The entries for `accounts`: the add-account block alone when there is no account, else
    // the no-account entry (when asked) and the accounts that pass.
    QList<ChooseAssetItem> filter(const QList<Asset> &accounts) const;
};

// The local list is refreshed from the server when it holds fewer than 2 entries, else when the
// last successful load (per-user stamp "time_last_refresh_asset") is older than 12 hours.
bool assetPickerNeedsRefresh(qsizetype shownItems);

inline constexpr qint64 kAssetListRefreshSpanMs = 43200000;
