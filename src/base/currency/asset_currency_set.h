#pragma once

#include "base/currency/currency_convertor.h"

#include <QList>
#include <QString>

#include <utility>

// The per-currency totals of a set of accounts: currency code -> the sum of the amounts
// recorded in it, in the order the codes were first recorded. The account list fills one per
// group and per kind of total; the converted-amount detail sheet shows one.
class AssetCurrencySet
{
public:
    CurrencyMoneyMap moneyMap;
    // Every recorded amount with its code, in recording order (one per account).
    QList<std::pair<QString, double>> entries;

    // A new code gets `amount` as its sum; a known one adds it (`Decimal::add`, 2 decimals).
    void record(const QString &currency, double amount);
    // The total in the base currency: each recorded amount converted on its own and rounded to
    // the cent, then summed, as the balance sheet converts each account. 0 without prices.
    double getMoneyInBase(const CurrencyPriceMap *priceMap) const;
};
