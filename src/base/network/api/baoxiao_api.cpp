/*
 * Posts the "baoxiao" actions and lets the chosen parser decide what the caller gets: a full
 * result, a list of ids or one number. The methods change no local records themselves.
 */
#include "base/network/api/baoxiao_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/baoxiao_result_parser.h"
#include "base/network/parser/int_list_parser.h"
#include "base/network/parser/int_value_parser.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> baoxiaoRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"baoxiao"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<BaoxiaoResult>> BaoxiaoAPI::baoxiao(
    const QString &userId, qint64 assetId, qint64 timeInSec, const Json &reimbursement)
{
    // positive() turns -1 or 0 into an empty optional, so "did" is left out, while 12 goes out as
    // 12. "bxtime" has no such filter: a time of 0 is passed on as 0.
    return baoxiaoRequest(u"baoxiao"_s, userId)
        .value(jsonDump(reimbursement))
        .dataId(apiparams::positive(assetId))
        .param(u"bxtime"_s, timeInSec)
        .parser<BaoxiaoResultParser>()
        .post();
}

QCoro::Task<ApiResult<QList<qint64>>> BaoxiaoAPI::cancelBaoXiao(
    const QString &userId, const QList<qint64> &billIds)
{
    return idListRequest(u"baoxiao"_s, u"cancelbaoxiao"_s, userId, billIds)
        .parser<IntListParser>()
        .post();
}

QCoro::Task<ApiResult<qint64>> BaoxiaoAPI::upgradeV2(const QString &userId)
{
    return baoxiaoRequest(u"upgradev2"_s, userId).parser<IntValueParser>().post();
}
