#pragma once

#include "base/utils/money/money_settings.h"
#include "base/utils/money/nx_money_formatter.h"

// The user's money switches as a test sets them; installed while it lives.
class FakeMoneySettings final : public MoneySettings
{
public:
    FakeMoneySettings() { MoneySettings::install(this); }
    ~FakeMoneySettings() override { MoneySettings::install(nullptr); }
    FakeMoneySettings(const FakeMoneySettings &) = delete;
    FakeMoneySettings &operator=(const FakeMoneySettings &) = delete;

    bool isThousandsEnabled() const override { return thousands; }
    bool isMultiCurrencyOpen() const override { return multiCurrency; }
    QString getBaseCurrency() const override { return baseCurrency; }

    bool thousands = false;
    bool multiCurrency = false;
    QString baseCurrency = QStringLiteral("CNY");
};

// Sets the money separators for one test and puts the previous ones back.
class ScopedMoneySeparators
{
public:
    ScopedMoneySeparators(const QString &decimalSep, const QString &groupSep)
        : decimal_(NXMoneyFormatter::decimalSep())
        , group_(NXMoneyFormatter::groupSep())
    {
        NXMoneyFormatter::setSeparators(decimalSep, groupSep);
    }
    ~ScopedMoneySeparators() { NXMoneyFormatter::setSeparators(decimal_, group_); }
    ScopedMoneySeparators(const ScopedMoneySeparators &) = delete;
    ScopedMoneySeparators &operator=(const ScopedMoneySeparators &) = delete;

private:
    QString decimal_;
    QString group_;
};
