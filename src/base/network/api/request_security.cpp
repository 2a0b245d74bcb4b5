/*
 * Derives a request's id from the clock and the call's names, then its token from that id, so the
 * id has to be made first.
 */
#include "base/network/api/request_security.h"

#include "base/utils/app_config.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"

QString RequestSecurity::buildRequestId(
    int buildNumber, const QString &packageId, const QString &area, const QString &action)
{
    const AppConfig &config = AppConfig::current();
    // With a clock at 1000, build number 20 and an addend of 3, n is 1023 and is hashed as that
    // text.
    const qint64 n = Clock::nowMs() + buildNumber + config.requestIdAddend;
    return md5_encode(packageId + QString::number(n) + area + action + config.requestIdSalt);
}

QString RequestSecurity::buildRequestToken(
    const QString &requestId, const QString &area, const QString &action)
{
    const AppConfig &config = AppConfig::current();
    const QString h = md5_encode(requestId + config.requestIdHashSalt);
    return md5_encode(requestId + config.requestTokenSalt + area + h + action);
}
