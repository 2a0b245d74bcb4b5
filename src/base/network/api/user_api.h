#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

// The server area "user": the signed-in user's switches and profile.
class UserAPI
{
public:
    // "user" / "updateconfig": "v" is the JSON text of a map of per-user switch names to values
    // ({"weekstart": "mon"}, {"graceperiod": true} ...). No data (EmptyParser).
    static QCoro::Task<ApiResult<void>> updateConfig(const QString &userId, const Json &configs);

    // "user" / "update": "v" is the JSON text of the changed profile members ("name" and/or
    // "avatar"). No data (EmptyParser).
    static QCoro::Task<ApiResult<void>> updateInfo(const QString &userId, const Json &info);
};
