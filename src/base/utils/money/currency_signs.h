#pragma once

#include <QString>

#include <optional>

// The signs shown in front of amounts of a currency.
//
// Signs appear only while several currencies are on (the user's switch "mcurrency", read through
// MoneySettings); with the switch off every sign is the empty text and amounts are shown bare.
// Codes are ISO 4217, looked up exactly (upper case); a code the table does not know has the
// sign "¤".
class CurrencySigns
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

    // The sign of `code` in the table, "¤" when the table does not know it (ignores the switch).
    static QString signOf(const QString &code);
    // The number of codes in the table.
    static int tableSize();
};
