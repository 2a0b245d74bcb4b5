#pragma once

// The shell registers the account pages: "AssetDetailPage" (with the account's "id"): the
// detail page of a stored account of the signed-in user; "HideAssetListPage"; "AssetSortPage"
// ("type", "stype", "status").
void registerAssetPages();
