#pragma once

class AssetStat;

// The current month's balance sheet as the accounts tab's asset-analysis card shows it, built
// from the account list model: one live entry per counted account (a debt at most 0, a loan at
// least 0, any other account its balance less remaining installments), in the base currency.
struct AssetBalanceSummary
{
    double assetTotal = 0;
    double liabilityTotal = 0; // 0 or below
    int assetCount = 0;
    int liabilityCount = 0;

    static AssetBalanceSummary fromStat(const AssetStat &stat);
    // Liabilities over assets: 0 without liabilities, 1 with liabilities and no assets.
    double debtRatio() const;
};
