#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QString>

// The server area "common".
class CommonAPI
{
public:
    // What an upload token is for ("dt").
    enum class UploadKind { BillImage = 1, Avatar = 2, ImportFile = 3 };

    // "common" / "uploadtoken": a token for the cloud object store. Sends "uid", "dt" and
    // "location" (the device's region mark, "" on the Chinese mainland). Data: QString, the
    // token under "v" (none when absent).
    static QCoro::Task<ApiResult<QString>> getUploadToken(QString userId, int uploadKind);
};
