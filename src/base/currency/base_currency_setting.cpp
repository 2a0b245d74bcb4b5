#include "base/currency/base_currency_setting.h"

#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/user_api.h"

namespace {

// {"basecur": code}. Built outside the coroutine: GCC 12 cannot keep a braced JSON list in a
// coroutine frame.
Json baseCurrencyConfig(const QString &code)
{
    Json config = Json::object();
    config["basecur"] = code.toStdString();
    return config;
}

} // namespace

QString BaseCurrencySetting::current()
{
    return baseCurrencyProvider().get(baseCurrencyUserKey());
}

bool BaseCurrencySetting::isChange(const QString &code)
{
    return !code.isEmpty() && code != current();
}

QCoro::Task<bool> BaseCurrencySetting::changeBaseCurrency(UserSession &session, QString code)
{
    const AskedBy asker = session.askerFor(session.userId());
    const ApiResult<void> result
        = co_await UserAPI::updateConfig(asker.userId(), baseCurrencyConfig(code));
    // The switch is the asker's: not stored under another user's settings.
    if (!result.isSuccess() || !asker.mayStore("base currency"))
        co_return false;
    UserApiConfigs::updateBaseCurrency(code);
    baseCurrencyProvider().set(baseCurrencyUserKey(), code);
    EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
    EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    co_return true;
}
