/*
 * Sends a user's switches or profile members to the server, each as the JSON text of one object,
 * and expects no data back.
 */
#include "base/network/api/user_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResult<void>> UserAPI::updateConfig(const QString &userId, const Json &configs)
{
    return CommonRequest(u"user"_s, u"updateconfig"_s)
        .userId(apiparams::uid(userId))
        .value(jsonDump(configs))
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> UserAPI::updateInfo(const QString &userId, const Json &info)
{
    // `info` is dumped whole, so the caller puts in just the members that are to change.
    return CommonRequest(u"user"_s, u"update"_s)
        .userId(apiparams::uid(userId))
        .value(jsonDump(info))
        .parser<EmptyParser>()
        .post();
}
