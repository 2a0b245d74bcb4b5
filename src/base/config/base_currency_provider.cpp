#include "base/config/base_currency_provider.h"

#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"

StateHolderFamily<QString, QString> &baseCurrencyProvider()
{
    static StateHolderFamily<QString, QString> family(
        [](const QString &) { return UserApiConfigs::getBaseCurrency(); });
    return family;
}

StateHolderFamily<QString, bool> &multiCurrencyProvider()
{
    static StateHolderFamily<QString, bool> family(
        [](const QString &) { return UserApiConfigs::isMultiCurrencyOpen(); });
    return family;
}

QString baseCurrencyUserKey()
{
    // The per-user scope of the settings is the signed-in user's (a user and a token held).
    return KV::isOpen() ? KV::userScope().value_or(QString()) : QString();
}
