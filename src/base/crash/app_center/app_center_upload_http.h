#pragma once

#include "base/crash/app_center/app_center_log.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// Posts JSON error logs to the outside crash-collection service: POST <endpoint>logs with the
// query "Api-Version=1.0.0", the headers "app-secret", "install-id" and "Content-Type"
// ("application/json"), and the body {"logs": [log]}. One client, built on first use with a
// 15-second time-out, is kept (and rebuilt only when the endpoint changes).
class AppCenterUploadHttp
{
public:
    static constexpr int kTimeoutMs = 15000;

    // True when the service accepted the log; false for every failure (logged) and when the
    // service is not configured (nothing is sent then).
    static QCoro::Task<bool> post(AppCenterLog log, QString installId);

    // Accepted: status 200 and an object answer whose "status" is "Success".
    static bool parseResponse(int status, const QByteArray &body);
};
