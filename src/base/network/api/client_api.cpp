/*
 * Sends the start-up refresh, fetches the home banner activity and uploads logs. The first two
 * take the user id from the caller, while the log upload looks up the current user itself and also
 * works with nobody signed in.
 */
#include "base/network/api/client_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/request_user.h"
#include "base/network/parser/home_activity_parser.h"

QCoro::Task<ApiResult<void>> ClientAPI::init(
    const QString &userId, qint64 configVersion, bool newInstall)
{
    return CommonRequest(QStringLiteral("client"), QStringLiteral("init"))
        .userId(apiparams::uid(userId))
        .value(configVersion)
        .param(QStringLiteral("newinstall"), newInstall ? std::optional<int>(1) : std::nullopt)
        .post();
}

QCoro::Task<ApiResult<HomeActivity>> ClientAPI::homeActivity(const QString &userId)
{
    // The handler answers true whatever the code or message, which marks each refusal as handled.
    return CommonRequest(QStringLiteral("active"), QStringLiteral("home"))
        .userId(apiparams::uid(userId))
        .parser<HomeActivityParser>()
        .onError([](int, const QString &) -> std::optional<bool> { return true; })
        .post();
}

QCoro::Task<ApiResult<void>> ClientAPI::uploadLog(QString kind, QString log, Json params)
{
    CommonRequest<> request(QStringLiteral("client"), QStringLiteral("log"));
    request.dataId(kind).background();
    if (!log.isEmpty())
        request.value(log);
    // Both null and an empty object or array leave "json" out, so the default argument adds
    // nothing to the form.
    if (!params.is_null() && !params.empty())
        request.param(QStringLiteral("json"), QString::fromStdString(params.dump()));
    if (const RequestUser now = RequestUser::now(); now.token)
        request.userId(now.userId);
    return request.post();
}
