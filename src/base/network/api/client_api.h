#pragma once

#include "network/api/api_result.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

// The server area "client".
class ClientAPI
{
public:
    // "client" / "log": an error report or usage event. Sends "did" (the log kind), "v" (the log
    // text, left out when empty), "json" (the JSON text of `params`, left out when it is null or
    // empty) and, last, "uid" while a user is signed in. A background request: it shows no
    // toast. The caller reads the data member "enable".
    static QCoro::Task<APIResult> uploadLog(QString kind, QString log, Json params = Json());
};
