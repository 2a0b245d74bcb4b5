#pragma once

#include <QString>

// The user's switches that money texts and currency signs read: thousands separators, several
// currencies, and the base currency. The switches of the settings store provide them; until a
// source is installed, their defaults hold (thousands off, one currency, base currency "CNY").
class MoneySettings
{
public:
    virtual ~MoneySettings() = default;

    // "thousands": money texts carry grouping separators.
    virtual bool isThousandsEnabled() const = 0;
    // "mcurrency": several currencies are on (amounts show currency signs).
    virtual bool isMultiCurrencyOpen() const = 0;
    // "basecur": the ISO 4217 code into which amounts are converted.
    virtual QString getBaseCurrency() const = 0;

    // The source in use: the installed one, else the defaults.
    static const MoneySettings &current();
    // Installs `settings` (not owned); nullptr restores the defaults.
    static void install(const MoneySettings *settings);
};
