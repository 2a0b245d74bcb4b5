/*
 * Reads the address and the secret of the crash-collection service afresh on each call, keeping no
 * copy that would need a reset.
 */
#include "base/crash/app_center/app_center_configs.h"

#include "base/utils/app_config.h"
#include "base/utils/secure_url.h"

#include <QByteArray>

namespace {

QString configured(const char *variable, const QString &builtIn)
{
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    // A variable that holds only blanks is empty after trimming, so it counts as unset and the
    // built-in value is used.
    return fromEnvironment.isEmpty() ? builtIn.trimmed() : fromEnvironment;
}

} // namespace

QString AppCenterConfigs::endpoint()
{
    return configured("NELVOX_CRASH_SERVICE_URL", AppConfig::current().crashServiceUrl);
}

QString AppCenterConfigs::getApiToken()
{
    return configured("NELVOX_CRASH_SERVICE_SECRET", AppConfig::current().crashServiceSecret);
}

bool AppCenterConfigs::isConfigured()
{
    return !getApiToken().isEmpty() && SecureUrl::isAccepted(endpoint());
}
