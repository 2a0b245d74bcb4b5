/*
 * Posts one page of the bill pull; nothing loops here, so the caller carries the offset and sign
 * from page to page.
 */
#include "base/network/api/sync_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/sync_result_pull.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResult<SyncResultPull>> SyncApi::pull(const QString &userId, qint64 bookId,
    const Json &lastTimes, qint64 pageOffset, const QString &pageSign)
{
    // A null `lastTimes` is swapped for an empty object before it is dumped, so the parameter is
    // still sent.
    return CommonRequest(u"syncv2"_s, u"pull"_s)
        .userId(apiparams::uid(userId))
        .bookId(bookId)
        .param(u"lasttimes"_s, jsonDump(lastTimes.is_null() ? Json::object() : lastTimes))
        .param(u"pageoffset"_s, pageOffset)
        .param(u"pagesign"_s, pageSign)
        .parser<SyncResultPullParser>()
        .post();
}
