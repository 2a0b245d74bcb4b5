#pragma once

// The shell registers the asset line: "AssetLinePage" (with the account's "id"): the month-end
// balances of a stored account of the signed-in user, after the asset-record guide and its
// initialisation while the user has not initialised asset records on this device.
void registerAssetLinePages();
