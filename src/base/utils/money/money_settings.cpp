/*
 * Keeps one settings source for the whole program and answers with fixed defaults while none is
 * installed.
 */
#include "base/utils/money/money_settings.h"

namespace {

class DefaultMoneySettings final : public MoneySettings
{
public:
    bool isThousandsEnabled() const override { return false; }
    bool isMultiCurrencyOpen() const override { return false; }
    QString getBaseCurrency() const override { return QStringLiteral("CNY"); }
};

const DefaultMoneySettings kDefaults;
// Not owned: the installed object must stay alive until it is replaced.
const MoneySettings *gInstalled = nullptr;

} // namespace

const MoneySettings &MoneySettings::current()
{
    return gInstalled ? *gInstalled : kDefaults;
}

void MoneySettings::install(const MoneySettings *settings)
{
    gInstalled = settings;
}
