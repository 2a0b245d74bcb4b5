#pragma once

#include <QString>

class Asset;
class Bill;

// Currencies of accounts and bills. The signs themselves (and whether they are shown at all)
// come from CurrencySigns (utils/money/currency_signs.h).
class CurrencyHelper
{
public:
    // The sign of an account's currency, or of the base currency when it names none; "" for no
    // account (and while one currency).
    static QString getAssetSign(const Asset *asset);
    // The account's balance as money text with the account's sign.
    static QString getAssetMoneyFormat(const Asset &asset);
    // The currency code of a bill: the source currency of its currency record when it has one,
    // else the base currency.
    static QString getBillCurrencySymbol(const Bill &bill);
};
