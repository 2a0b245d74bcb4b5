/*
 * Sums the counted accounts of a stat into asset and liability totals in the base currency, with a
 * count for each side, and derives the debt ratio from those totals.
 */
#include "base/asset/asset_balance_summary.h"

#include "base/asset/asset_stat.h"
#include "base/config/user_api_configs.h"
#include "base/utils/decimal.h"

#include <algorithm>
#include <cmath>

AssetBalanceSummary AssetBalanceSummary::fromStat(const AssetStat &stat)
{
    AssetBalanceSummary sheet;
    const QString base = UserApiConfigs::getBaseCurrency();
    const CurrencyPriceMap *prices = stat.priceMap ? &*stat.priceMap : nullptr;
    for (const Asset &asset : stat.assetList) {
        if (asset.incount != 1)
            continue;
        if (asset.isDebtLoan() && asset.isFinished())
            continue;
        double value = asset.getMoneyWithInstalment();
        bool liability = value < 0;
        // A debt stays a liability even when its balance is above 0: a balance of 50 adds min(0,
        // 50) = 0 to the total and still raises the count. A loan below 0 counts as an asset of 0
        // in the same way.
        if (asset.type == Asset::kTypeDebtLoan && asset.stype == Asset::kSubTypeDebt) {
            value = std::min(0.0, asset.money);
            liability = true;
        } else if (asset.type == Asset::kTypeDebtLoan && asset.stype == Asset::kSubTypeLoan) {
            value = std::max(0.0, asset.money);
            liability = false;
        }
        const QString code = asset.currency.isEmpty() ? base : asset.currency;
        // The side is already chosen, so conversion changes only the size.
        if (code != base)
            value = Decimal::multiple(value, CurrencyConvertor::getCurrencyPrice(prices, code));
        if (liability) {
            sheet.liabilityTotal = Decimal::add(sheet.liabilityTotal, value);
            ++sheet.liabilityCount;
        } else {
            sheet.assetTotal = Decimal::add(sheet.assetTotal, value);
            ++sheet.assetCount;
        }
    }
    return sheet;
}

double AssetBalanceSummary::debtRatio() const
{
    // With liabilities of -300 and assets of 1200 the ratio is 300 / 1200 = 0.25.
    if (liabilityTotal >= 0)
        return 0;
    return assetTotal > 0 ? std::abs(liabilityTotal) / assetTotal : 1;
}
