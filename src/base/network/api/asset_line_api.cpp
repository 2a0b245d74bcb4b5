/*
 * Builds and posts the requests of the "assetline" area. Listing and submitting share one list
 * parser, so snapshots are read under the same rules whether they were fetched or just sent, and
 * an incomplete entry costs only itself. The result can therefore hold fewer snapshots than the
 * answer listed.
 */
#include "base/network/api/asset_line_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/int_value_parser.h"
#include "base/records/asset_snapshot.h"
#include "base/records/json_utils.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Each element of "list" read as an AssetSnapshot; an element that lacks a key is skipped with
// a warning, one with a value of the wrong kind fails the answer.
class AssetLineListParser : public AbsListParser<AssetSnapshot>
{
public:
    std::optional<AssetSnapshot> parseItem(const Json &element) const override
    {
        // missingKey gives a null pointer when the element is complete. Without this early return
        // an incomplete element would go on to fromJson instead of being skipped.
        if (const char *key = AssetSnapshot::missingKey(element)) {
            qWarning() << "=====assetline entry without" << key << "skipped";
            return std::nullopt;
        }
        return AssetSnapshot::fromJson(element);
    }
};

CommonRequest<> assetLineRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"assetline"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<AssetSnapshot>>> AssetLineAPI::list(const QString &userId)
{
    return assetLineRequest(u"list"_s, userId).parser<AssetLineListParser>().post();
}

QCoro::Task<ApiResult<qint64>> AssetLineAPI::init(const QString &userId)
{
    return assetLineRequest(u"init"_s, userId).parser<IntValueParser>().post();
}

QCoro::Task<ApiResult<QList<AssetSnapshot>>> AssetLineAPI::submit(
    const QString &userId, const QList<AssetSnapshot> &snapshots)
{
    // Starts as an array, since a default Json is null: no snapshots still send "[]".
    Json list = Json::array();
    for (const AssetSnapshot &snapshot : snapshots)
        list.push_back(snapshot.toJson());
    return assetLineRequest(u"submit"_s, userId)
        .value(jsonDump(list))
        .parser<AssetLineListParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AssetLineAPI::reset(const QString &userId, const QStringList &dataIds)
{
    // The ids are texts here, so they go out quoted, unlike the numeric ids of AssetAPI::reorder.
    return idListRequest(u"assetline"_s, u"reset"_s, userId, dataIds).parser<EmptyParser>().post();
}
