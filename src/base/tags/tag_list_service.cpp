#include "base/tags/tag_list_service.h"

#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/tag_api.h"
#include "base/settings/kv.h"
#include "base/sync/tags_sync_pull_impl.h"
#include "base/tags/tag_refresh.h"

#include <QStringList>

QCoro::Task<std::optional<QList<TagGroup>>> TagListService::listAndStore(
    Database *db, QString userId, qint64 lastTime, bool silent)
{
    // The key of the user the request was made for, even if another signs in meanwhile.
    const QString timeKey = TagsSyncPullImpl::refreshTimeKey();
    const ApiResult<QList<TagGroup>> result = co_await TagAPI::listAll(userId, lastTime, silent);
    if (!result.isSuccess())
        co_return std::nullopt;
    const QList<TagGroup> groups = result.data.value_or(QList<TagGroup>());
    if (!TagsSyncPullImpl::storeAnswer(db, userId, timeKey, groups, lastTime == 0))
        co_return std::nullopt;
    co_return groups;
}

qint64 TagListService::lastRefreshTime()
{
    return KV::getInt(TagsSyncPullImpl::refreshTimeKey()).value_or(0);
}

QCoro::Task<ApiResult<Tag>> TagListService::submitTag(
    Database *db, QString userId, QString groupId, QString tagId, QString name, QString color)
{
    ApiResult<Tag> result = co_await TagAPI::submitTag(userId, groupId, tagId, name, color);
    if (result.isSuccess() && result.data) {
        TagDao(db).insertOrReplace(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<Tag>> TagListService::archiveTag(Database *db, QString userId, QString tagId)
{
    ApiResult<Tag> result = co_await TagAPI::archiveTag(userId, tagId);
    if (result.isSuccess() && result.data) {
        TagDao(db).update(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::deleteTag(
    Database *db, QString userId, QString tagId, bool notifyBills)
{
    ApiResult<void> result = co_await TagAPI::deleteTag(userId, tagId);
    if (result.isSuccess()) {
        TagDao(db).deleteById(tagId);
        refreshTagViews();
        if (notifyBills) {
            EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
            EventBus::eventBus().sendEvent(kEventAssetDetailChangeSingle);
        }
    }
    co_return result;
}

QCoro::Task<ApiResult<TagGroup>> TagListService::submitGroup(
    Database *db, QString userId, QString groupId, QString name)
{
    ApiResult<TagGroup> result = co_await TagAPI::submitGroup(userId, groupId, name);
    if (result.isSuccess() && result.data) {
        TagGroupDao(db).insertOrReplace(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::deleteGroup(
    Database *db, QString userId, TagGroup group)
{
    ApiResult<void> result = co_await TagAPI::deleteGroup(userId, group.id);
    if (result.isSuccess()) {
        TagDao(db).deleteGroup(userId, group);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::reorderGroups(
    Database *db, QString userId, QList<TagGroup> groups)
{
    QStringList ids;
    for (const TagGroup &group : groups)
        ids << group.id;
    ApiResult<void> result = co_await TagAPI::reOrderGroups(userId, ids);
    if (result.isSuccess())
        TagDao(db).updateGroupOrder(groups);
    refreshTagViews();
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::reorderTags(
    Database *db, QString userId, QList<Tag> tags)
{
    QStringList ids;
    for (const Tag &tag : tags)
        ids << tag.id;
    ApiResult<void> result = co_await TagAPI::reOrderTags(userId, ids);
    if (result.isSuccess())
        TagDao(db).updateTagOrder(tags);
    refreshTagViews();
    co_return result;
}
