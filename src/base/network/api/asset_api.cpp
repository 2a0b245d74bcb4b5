/*
 * Builds and posts the requests of the "asset" area. Most calls with a user start from one helper
 * that sets area, action and user id, then add their own parameters, pick the parser that fixes
 * the type of the result, and post. Reordering goes through the id-list helper instead, and the
 * bank and type lists are asked for without a user.
 */
#include "base/network/api/asset_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/asset_delete_check_parser.h"
#include "base/network/parser/asset_list_parser.h"
#include "base/network/parser/asset_type_wrapper_list_parser.h"
#include "base/network/parser/bank_list_parser.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/submit_asset_parser.h"
#include "base/records/asset.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> assetRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"asset"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<Asset>>> AssetAPI::list(const QString &userId, int status)
{
    return assetRequest(u"list"_s, userId)
        .param(u"status"_s, status)
        .parser<AssetListParser>()
        .post();
}

QCoro::Task<ApiResult<QList<Asset>>> AssetAPI::listLoan(const QString &userId, int kind, int status)
{
    return assetRequest(u"listloan"_s, userId)
        .type(kind)
        .param(u"status"_s, status)
        .parser<AssetListParser>()
        .post();
}

QCoro::Task<ApiResult<SubmitAssetWrapper>> AssetAPI::submit(
    const QString &userId, const Asset &asset, const Json &extra, const Json &diffParams)
{
    // Kept in a variable because two parameters are conditional; param() changes the request in
    // place, so its result can be ignored.
    CommonRequest<> request = assetRequest(u"submit"_s, userId);
    request.value(jsonDump(asset.toJson()));
    if (extra.is_object() && !extra.empty())
        request.param(u"extra"_s, jsonDump(extra));
    // Unlike "extra", an empty map is sent here: {} leaves "extra" out but still goes out as
    // "diffparams". Only null, the default, drops it.
    if (!diffParams.is_null())
        request.param(u"diffparams"_s, jsonDump(diffParams));
    return request.parser<SubmitAssetParser>().post();
}

QCoro::Task<ApiResult<void>> AssetAPI::deleteAsset(const QString &userId, qint64 assetId)
{
    // Posts the deletion without asking deleteCheck first; a caller that wants the check has to
    // await it before this.
    return assetRequest(u"delete"_s, userId).dataId(assetId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<AssetDeleteCheck>> AssetAPI::deleteCheck(
    const QString &userId, qint64 assetId)
{
    return assetRequest(u"deletecheck"_s, userId)
        .dataId(assetId)
        .parser<AssetDeleteCheckParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AssetAPI::visible(const QString &userId, qint64 assetId)
{
    // The request names only the account, not the visibility wanted.
    return assetRequest(u"visible"_s, userId).dataId(assetId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<void>> AssetAPI::reorder(const QString &userId, const QList<qint64> &assetIds)
{
    return idListRequest(u"asset"_s, u"reorder"_s, userId, assetIds).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<void>> AssetAPI::finish(
    const QString &userId, qint64 assetId, const QDate &date)
{
    CommonRequest<> request = assetRequest(u"finish"_s, userId);
    request.dataId(assetId);
    // An invalid date is left out like a null one; the pattern pads month and day to two digits.
    if (date.isValid())
        request.value(date.toString(u"yyyy-MM-dd"_s));
    return request.parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<QList<Bank>>> AssetAPI::bankList()
{
    return CommonRequest(u"asset"_s, u"banklist"_s).parser<BankListParser>().post();
}

QCoro::Task<ApiResult<QList<AssetTypeWrapper>>> AssetAPI::typeList()
{
    return CommonRequest(u"asset"_s, u"typelist"_s).parser<AssetTypeWrapperListParser>().post();
}
