#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

class HomeActivity;

// The server area "client" (and the home banner of "active").
class ClientAPI
{
public:
    // "client" / "init": the start-up refresh. Sends "uid", "v" the configuration version the
    // device holds (-1 for none) and "newinstall" 1 on the first run only (left out
    // otherwise). No data: the caller reads the result's `json` ("configs", "userinfo",
    // "userconfigs").
    static QCoro::Task<ApiResult<void>> init(
        const QString &userId, qint64 configVersion, bool newInstall);

    // "active" / "home": the home banner activity. Sends "uid". Data: HomeActivity (an empty
    // one without data). Every refusal counts as handled: a failure shows no message.
    static QCoro::Task<ApiResult<HomeActivity>> homeActivity(const QString &userId);

    // "client" / "log": an error report or usage event. Sends "did" (the log kind), "v" (the log
    // text, left out when empty), "json" (the JSON text of `params`, left out when it is null or
    // empty) and, last, "uid" while a user is signed in. A background request: it shows no
    // toast. No data: the caller reads "enable" of the result's `json`.
    static QCoro::Task<ApiResult<void>> uploadLog(QString kind, QString log, Json params = Json());
};
