/*
 * Files each amount twice, in a running sum per currency and in a list of single amounts; the base
 * total is worked out from the list, so rounding applies to each amount, not to the sums.
 */
#include "base/currency/asset_currency_set.h"

#include "base/utils/decimal.h"

void AssetCurrencySet::record(const QString &currency, double amount)
{
    entries.append({ currency, amount });
    if (double *sum = moneyMap.find(currency))
        *sum = Decimal::add(*sum, amount);
    else
        moneyMap.insert(currency, amount);
}

double AssetCurrencySet::getMoneyInBase(const CurrencyPriceMap *priceMap) const
{
    if (!priceMap || priceMap->isEmpty())
        return 0;
    double sum = 0;
    for (const auto &[code, amount] : entries) {
        sum = Decimal::add(
            sum, Decimal::multiple(amount, CurrencyConvertor::getCurrencyPrice(priceMap, code)));
    }
    return sum;
}
