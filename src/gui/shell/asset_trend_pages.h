#pragma once

// The shell registers the asset trend: "AssetTrendPage" (no arguments) opens the trend with the
// current month's sheet of the stored account list, as the accounts tab's asset-analysis card
// does.
void registerAssetTrendPages();
