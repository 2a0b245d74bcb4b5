#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

class SyncResultPull;

// The server area "syncv2": the paged bill pull.
class SyncApi
{
public:
    // "syncv2" / "pull": one page. Sends "uid", "bookid", "lasttimes" (the JSON text of the
    // stored pull times, "{}" for null), "pageoffset" and, only when not null, "pagesign".
    // Data: SyncResultPull (SyncResultPullParser).
    static QCoro::Task<ApiResult<SyncResultPull>> pull(const QString &userId, qint64 bookId,
        const Json &lastTimes, qint64 pageOffset, const QString &pageSign);
};
