/*
 * Gives a test its own settings store in a temporary folder and takes the process-wide state over
 * it back down afterwards. The store is opened first, then the caches are dropped, and only then
 * does the account manager initialise, so that it meets no values cached from an earlier store.
 * The destructor closes the store last, before the `dir_` member removes the folder.
 */
#include "support/temp_settings.h"

#include "base/account/account_manager.h"
#include "base/config/configs.h"
#include "base/config/image_host_config.h"
#include "base/config/local_configs.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/crash/app_center/app_center_error_uploader.h"
#include "base/currency/currency_convertor.h"
#include "base/image/file_upload_processor.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/network/api/api_client.h"
#include "base/network/proxy/proxy_http_overrides.h"

#include <QDir>
#include <QFile>

TempSettings::TempSettings()
{
    KV::openAt(dir_.path());
    resetCaches();
    UserApiConfigs::installMoneySettings();
    AccountManager &account = AccountManager::accountManager();
    // The account manager outlives each test, so hooks left by an earlier one could refer to
    // objects that are gone; they are emptied before init().
    account.setCurrentBookReloader({});
    account.setSyncInterrupter({});
    account.init();
}

TempSettings::~TempSettings()
{
    AccountManager &account = AccountManager::accountManager();
    // Emptied before onPreLogin, so that nothing it triggers can reach the ending test's objects.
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

// Uses the same folder, so the files carry over. Unlike the constructor, it leaves the account
// hooks and the money settings as they are.
void TempSettings::reopen()
{
    KV::close();
    KV::openAt(dir_.path());
    resetCaches();
    AccountManager::accountManager().init();
}

void TempSettings::refuseWrites(bool refuse)
{
    const QString path = settingsFile();
    if (refuse) {
        // The file must go first, as mkpath cannot make a folder where a file stands.
        QFile::remove(path);
        QDir().mkpath(path);
    } else {
        QDir(path).removeRecursively();
    }
}

void TempSettings::refuseWritesHolding(const QString &key)
{
    if (key.isEmpty())
        KV::setWriteCheck({});
    else
        KV::setWriteCheck([key] { return !KV::containsKey(key); });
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
    CurrencyConvertor::resetForTests();
    // The upload queue, its store clients and the upload logs.
    FileUploadProcessor::resetCaches();
    // The API client was built on another store's host and proxy.
    ApiClient::drop();
    ProxyHttpOverrides::setTestProxy(QString());
}
