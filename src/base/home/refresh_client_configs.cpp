#include "base/home/refresh_client_configs.h"

#include "base/account/account_manager.h"
#include "base/config/api_configs.h"
#include "base/config/user_api_configs.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/client_api.h"
#include "base/records/user.h"
#include "base/settings/kv.h"
#include "base/settings/refresh_stamp.h"

#include <QDebug>

#include <exception>

namespace {

QString clientConfigsKey(const char *name)
{
    return QString::fromLatin1(name);
}

// The stored flag read leniently: a value of another kind counts as not installed yet.
bool installedBefore()
{
    try {
        return KV::getSysBool(clientConfigsKey(client_configs::kInstalledKey));
    } catch (const std::exception &) {
        return false;
    }
}

void storeClientConfigs(const Json &data, bool notify)
{
    if (const auto configs = data.find("configs"); configs != data.end() && configs->is_object()) {
        if (const auto version = configs->find("version");
            version != configs->end() && version->is_number_integer())
            KV::saveSysInt(clientConfigsKey(client_configs::kVersionKey), version->get<qint64>());
        ApiConfigs::saveConfigs(*configs);
    }
    if (const auto info = data.find("userinfo"); info != data.end() && info->is_object()) {
        if (std::optional<User> user = User::fromJson(*info))
            AccountManager::accountManager().updateInfo(std::move(user), notify);
    }
    if (const auto configs = data.find("userconfigs"); configs != data.end())
        UserApiConfigs::saveConfigs(*configs);
    recordExpire(clientConfigsKey(client_configs::kStampKey));
}

} // namespace

QCoro::Task<bool> refreshClientConfigs(bool notify)
{
    if (!isExpired(clientConfigsKey(client_configs::kStampKey), client_configs::kRefreshSpanMs)) {
        qDebug() << "client configs: not due";
        co_return false;
    }
    try {
        const bool newInstall = !installedBefore();
        qint64 version = -1;
        try {
            version = KV::getSysInt(clientConfigsKey(client_configs::kVersionKey), -1);
        } catch (const std::exception &) {
            version = -1;
        }
        // A start-up fetch: a background refresh.
        QCoro::Task<ApiResult<void>> request = asBackgroundRefresh([&] {
            return ClientAPI::init(
                AccountManager::accountManager().signedInUserId(), version, newInstall);
        });
        const ApiResult<void> result = co_await std::move(request);
        if (result.isSuccess())
            storeClientConfigs(result.json.value_or(Json::object()), notify);
        if (newInstall)
            KV::saveSysBool(clientConfigsKey(client_configs::kInstalledKey), true);
    } catch (const std::exception &error) {
        qWarning() << "client configs: refresh failed:" << error.what();
    }
    co_return true;
}
