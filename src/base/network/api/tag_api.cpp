/*
 * Builds the requests that read, change and reorder tags and tag groups. Most calls start from
 * tagRequest, while the two reorder calls use idListRequest, which takes the area, the user and
 * the ids together. The parser chosen at the end decides whether a call yields a record or only
 * success.
 */
#include "base/network/api/tag_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/tag_group_list_parser.h"
#include "base/network/parser/tag_group_parser.h"
#include "base/network/parser/tag_parser.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> tagRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"tag"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<TagGroup>>> TagAPI::listAll(
    const QString &userId, qint64 lastRefreshTime, bool silent)
{
    // The time is sent even when it is 0, which asks for the whole set.
    return tagRequest(u"list"_s, userId)
        .param(u"status"_s, -1)
        .param(u"lasttime"_s, lastRefreshTime)
        .parser<TagGroupListParser>()
        .silent(silent)
        .post();
}

QCoro::Task<ApiResult<Tag>> TagAPI::submitTag(const QString &userId, const QString &groupId,
    const QString &tagId, const QString &name, const QString &color)
{
    // Group "7", name "Food" and a null color give groupid "7", name "Food" and color null; the
    // key stays in the object.
    Json value = Json::object();
    value["groupid"] = jsonText(groupId);
    value["name"] = jsonText(name);
    value["color"] = jsonText(color);
    return tagRequest(u"submittag"_s, userId)
        .dataId(tagId)
        .value(jsonDump(value))
        .parser<TagParser>()
        .post();
}

QCoro::Task<ApiResult<Tag>> TagAPI::archiveTag(const QString &userId, const QString &tagId)
{
    return tagRequest(u"archivetag"_s, userId).dataId(tagId).parser<TagParser>().post();
}

QCoro::Task<ApiResult<void>> TagAPI::deleteTag(const QString &userId, const QString &tagId)
{
    return tagRequest(u"deletetag"_s, userId).dataId(tagId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<TagGroup>> TagAPI::submitGroup(
    const QString &userId, const QString &groupId, const QString &name)
{
    // The name goes out as it is, not through jsonDump as in submitTag, so Food is sent without
    // quotes.
    return tagRequest(u"submitgroup"_s, userId)
        .dataId(groupId)
        .value(name)
        .parser<TagGroupParser>()
        .post();
}

QCoro::Task<ApiResult<void>> TagAPI::deleteGroup(const QString &userId, const QString &groupId)
{
    // Only the group's id is sent, and the answer carries no data, so it does not tell what became
    // of the group's tags.
    return tagRequest(u"deletegroup"_s, userId).dataId(groupId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<void>> TagAPI::reOrderGroups(
    const QString &userId, const QStringList &groupIds)
{
    // The area is spelled out again because this path does not go through tagRequest.
    return idListRequest(u"tag"_s, u"reordergroup"_s, userId, groupIds)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> TagAPI::reOrderTags(const QString &userId, const QStringList &tagIds)
{
    // Only tag ids are sent, without the group they belong to.
    return idListRequest(u"tag"_s, u"reordertag"_s, userId, tagIds).parser<EmptyParser>().post();
}
