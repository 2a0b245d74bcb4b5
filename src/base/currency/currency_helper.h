#pragma once

#include <QString>

#include <optional>

class Asset;
class Bill;

// The signs shown in front of amounts of a currency.
//
// Signs appear only while several currencies are on (the user's switch "mcurrency"); with the
// switch off every sign is the empty text and amounts are shown bare. Codes are ISO 4217, looked
// up exactly (upper case); a code the table does not know has the sign "¤".
class CurrencyHelper
{
public:
    // The sign of `code`, or of the base currency when `code` is empty; "" while one currency.
    static QString getCurrencySign(const QString &code);
    // The sign of the base currency while several currencies are on; otherwise `defValue`, or
    // the empty text.
    static QString getBaseCurrencySign(const std::optional<QString> &defValue = std::nullopt);
    // The common sign of the run: the base currency's sign while several currencies are on, else
    // "". Worked out on first use and kept until `resetBaseCurrency`.
    static QString getCommonCurrencySign();
    // Drops the common sign and works it out again at once; the switches call it whenever the
    // base currency or the several-currencies switch is saved.
    static void resetBaseCurrency();

    // The sign of an account's currency, or of the base currency when it names none; "" for no
    // account (and while one currency).
    static QString getAssetSign(const Asset *asset);
    // The account's balance as money text with the account's sign.
    static QString getAssetMoneyFormat(const Asset &asset);
    // The currency code of a bill: the source currency of its currency record when it has one,
    // else the base currency.
    static QString getBillCurrencySymbol(const Bill &bill);

    // The sign of `code` in the table, "¤" when the table does not know it (ignores the switch).
    static QString signOf(const QString &code);
    // The number of codes in the table.
    static int tableSize();
};
