#include "temp_settings.h"

#include "account/account_manager.h"
#include "config/configs.h"
#include "config/image_host_config.h"
#include "config/local_configs.h"
#include "config/server_host_config.h"
#include "config/user_api_configs.h"
#include "crash/appcenter/app_center_error_uploader.h"
#include "kv/kv.h"
#include "lock/local_auth_kit.h"
#include "network/api/api_client.h"
#include "network/proxy/proxy_http_overrides.h"

TempSettings::TempSettings()
{
    KV::openAt(dir_.path());
    resetCaches();
    UserApiConfigs::installMoneySettings();
    AccountManager &account = AccountManager::accountManager();
    account.setCurrentBookReloader({});
    account.setSyncInterrupter({});
    account.init();
}

TempSettings::~TempSettings()
{
    AccountManager &account = AccountManager::accountManager();
    account.setCurrentBookReloader({});
    account.setSyncInterrupter({});
    account.onPreLogin(std::nullopt, std::nullopt);
    ServerHostConfig::setHttpClientResetHook({});
    ImageHostConfig::setLocationLogger({});
    UserApiConfigs::uninstallMoneySettings();
    resetCaches();
    KV::close();
}

QString TempSettings::settingsFile() const
{
    return dir_.path() + QLatin1Char('/') + QLatin1String(KV::kFileName);
}

QString TempSettings::keyFile() const
{
    return dir_.path() + QLatin1Char('/') + QLatin1String(KV::kKeyFileName);
}

void TempSettings::reopen()
{
    KV::close();
    KV::openAt(dir_.path());
    resetCaches();
    AccountManager::accountManager().init();
}

void TempSettings::resetCaches()
{
    UserApiConfigs::resetCaches();
    LocalConfigs::resetCaches();
    Configs::resetCaches();
    ServerHostConfig::resetCaches();
    ImageHostConfig::resetCaches();
    LocalAuthKit::resetCaches();
    AppCenterErrorUploader::resetCaches();
    // The API client was built on another store's host and proxy.
    ApiClient::drop();
    ProxyHttpOverrides::setTestProxy(QString());
}
