/*
 * Hands an uploaded bill file to the server for import, confirms or declines the result, and lists
 * or deletes import packs and lists the platforms. A shared helper sets the path and user for each
 * call. Submitting and confirming use a longer time-out than the rest.
 */
#include "base/network/api/import_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/import_pack_list_parser.h"
#include "base/network/parser/import_pack_parser.h"
#include "base/network/parser/import_platform_list_parser.h"
#include "base/network/parser/import_result_parser.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> importRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"import"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<ImportPack>> ImportAPI::submit(const QString &userId, qint64 bookId,
    const QString &fileKey, const QString &fileName, qint64 platformId, qint64 assetId,
    AbsRequest::ErrorCallback onError)
{
    // Only the key and the name of the file are sent, not its content. An `assetId` of 0 or below
    // is left out. The caller's `onError` stays with the request and decides whether a refusal
    // counts as handled.
    return importRequest(u"submitfile"_s, userId)
        .bookId(bookId)
        .value(fileKey)
        .param(u"pt"_s, platformId)
        .param(u"filename"_s, fileName)
        .param(u"assetid"_s, apiparams::positive(assetId))
        .parser<ImportPackParser>()
        .onError(std::move(onError))
        .post(kLongTimeOutInSec);
}

QCoro::Task<ApiResult<ImportResult>> ImportAPI::confirmResult(
    const QString &userId, qint64 packId, bool decision)
{
    // Accepting and declining go through this same call, with the decision as the value. `packId`
    // names the pack it applies to.
    return importRequest(u"confirmresult"_s, userId)
        .value(decision)
        .dataId(packId)
        .parser<ImportResultParser>()
        .post(kLongTimeOutInSec);
}

QCoro::Task<ApiResult<QList<ImportPack>>> ImportAPI::packs(const QString &userId)
{
    return importRequest(u"packs"_s, userId).parser<ImportPackListParser>().post();
}

QCoro::Task<ApiResult<void>> ImportAPI::deletePack(const QString &userId, qint64 packId)
{
    return importRequest(u"deletepack"_s, userId).dataId(packId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<QList<ImportPlatform>>> ImportAPI::platforms(const QString &userId)
{
    return importRequest(u"platforms"_s, userId).parser<ImportPlatformListParser>().post();
}
