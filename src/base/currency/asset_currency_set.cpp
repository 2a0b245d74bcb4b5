#include "base/currency/asset_currency_set.h"

#include "base/utils/decimal.h"

void AssetCurrencySet::record(const QString &currency, double amount)
{
    if (double *sum = moneyMap.find(currency))
        *sum = Decimal::add(*sum, amount);
    else
        moneyMap.insert(currency, amount);
}

double AssetCurrencySet::getMoneyInBase(const CurrencyPriceMap *priceMap) const
{
    return CurrencyConvertor::convertMoneyToBase(priceMap, moneyMap);
}
