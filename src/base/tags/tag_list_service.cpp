/*
 * Sends each tag action to the server and carries a successful answer over into the local tables.
 * The actions share one shape: take an `AskedBy` for the user, end with a failure when it refuses
 * to send, await the request, ask it again before the local write, then raise the view counters.
 * The list load differs in that it has no send check and stores through the sync's own rule.
 * Strings, lists and records are taken by value, since a suspended coroutine can outlive its
 * caller's arguments.
 */
#include "base/tags/tag_list_service.h"

#include "base/book/user_session.h"
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/network/api/request_user.h"
#include "base/network/api/tag_api.h"
#include "base/sync/tags_sync_pull_impl.h"
#include "base/tags/tag_refresh.h"

#include <QStringList>

QCoro::Task<std::optional<QList<TagGroup>>> TagListService::listAndStore(
    Database *db, UserSession &session, QString userId, qint64 lastTime, bool silent)
{
    // The key of the user the request was made for; nothing is stored once another signed in.
    const QString timeKey = TagsSyncPullImpl::refreshTimeKey();
    // Taken before the first suspension, so that once the answer is here it can still be checked
    // against the user who asked.
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<QList<TagGroup>> result = co_await TagAPI::listAll(userId, lastTime, silent);
    if (!result.isSuccess() || !asker.mayStore("tag list"))
        co_return std::nullopt;
    // A successful answer without data counts as an empty list and still goes through the store
    // rule.
    const QList<TagGroup> groups = result.data.value_or(QList<TagGroup>());
    // The last argument marks a complete answer: a `lastTime` of 0 gives true, 5000 gives false.
    if (!TagsSyncPullImpl::storeAnswer(db, userId, timeKey, groups, lastTime == 0))
        co_return std::nullopt;
    co_return groups;
}

qint64 TagListService::lastRefreshTime()
{
    // A missing time reads as 0, the value listAndStore takes as a request for the complete set,
    // so a first refresh needs no case of its own.
    return KV::getInt(TagsSyncPullImpl::refreshTimeKey()).value_or(0);
}

QCoro::Task<ApiResult<Tag>> TagListService::submitTag(Database *db, UserSession &session,
    QString userId, QString groupId, QString tagId, QString name, QString color)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag submit"))
        co_return ApiResult<Tag>::failure();
    // The lambda captures by reference, which holds because the parameters live in the coroutine's
    // frame until it ends.
    QCoro::Task<ApiResult<Tag>> request = sentFor(RequestUser::of(userId),
        [&] { return TagAPI::submitTag(userId, groupId, tagId, name, color); });
    ApiResult<Tag> result = co_await std::move(request);
    // `data` is tested before it is dereferenced, as a successful answer may lack it. The result
    // goes back unchanged either way, so a caller can see success although nothing was stored.
    if (result.isSuccess() && result.data && asker.mayStore("tag submit")) {
        TagDao(db).insertOrReplace(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<Tag>> TagListService::archiveTag(
    Database *db, UserSession &session, QString userId, QString tagId)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag archive"))
        co_return ApiResult<Tag>::failure();
    QCoro::Task<ApiResult<Tag>> request
        = sentFor(RequestUser::of(userId), [&] { return TagAPI::archiveTag(userId, tagId); });
    ApiResult<Tag> result = co_await std::move(request);
    if (result.isSuccess() && result.data && asker.mayStore("tag archive")) {
        TagDao(db).update(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::deleteTag(
    Database *db, UserSession &session, QString userId, QString tagId, bool notifyBills)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag deletion"))
        co_return ApiResult<void>::failure();
    QCoro::Task<ApiResult<void>> request
        = sentFor(RequestUser::of(userId), [&] { return TagAPI::deleteTag(userId, tagId); });
    ApiResult<void> result = co_await std::move(request);
    // This answer carries no record, so success and the user check decide alone, and the row is
    // found by the id that was sent.
    if (result.isSuccess() && asker.mayStore("tag deletion")) {
        TagDao(db).deleteById(tagId);
        refreshTagViews();
        // Sent after the row is gone, so a listener that reads the database no longer finds the
        // tag. A refused deletion sends neither event.
        if (notifyBills) {
            EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
            EventBus::eventBus().sendEvent(kEventAssetDetailChangeSingle);
        }
    }
    co_return result;
}

QCoro::Task<ApiResult<TagGroup>> TagListService::submitGroup(
    Database *db, UserSession &session, QString userId, QString groupId, QString name)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag group submit"))
        co_return ApiResult<TagGroup>::failure();
    QCoro::Task<ApiResult<TagGroup>> request = sentFor(
        RequestUser::of(userId), [&] { return TagAPI::submitGroup(userId, groupId, name); });
    ApiResult<TagGroup> result = co_await std::move(request);
    if (result.isSuccess() && result.data && asker.mayStore("tag group submit")) {
        // The row is built from the answer rather than from `groupId` and `name`, so a new group
        // is kept under the id the answer holds.
        TagGroupDao(db).insertOrReplace(*result.data);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::deleteGroup(
    Database *db, UserSession &session, QString userId, TagGroup group)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag group deletion"))
        co_return ApiResult<void>::failure();
    QCoro::Task<ApiResult<void>> request
        = sentFor(RequestUser::of(userId), [&] { return TagAPI::deleteGroup(userId, group.id); });
    ApiResult<void> result = co_await std::move(request);
    if (result.isSuccess() && asker.mayStore("tag group deletion")) {
        TagDao(db).deleteGroup(userId, group);
        refreshTagViews();
    }
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::reorderGroups(
    Database *db, UserSession &session, QString userId, QList<TagGroup> groups)
{
    // Request and local write use the same list, so they agree on the order: groups b, a, c are
    // sent as b, a, c and stored as 0, 1, 2.
    QStringList ids;
    for (const TagGroup &group : groups)
        ids << group.id;
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag group order"))
        co_return ApiResult<void>::failure();
    QCoro::Task<ApiResult<void>> request
        = sentFor(RequestUser::of(userId), [&] { return TagAPI::reOrderGroups(userId, ids); });
    ApiResult<void> result = co_await std::move(request);
    if (result.isSuccess() && asker.mayStore("tag group order"))
        TagDao(db).updateGroupOrder(groups);
    // Stands outside the success check, so a view showing an order the server refused returns to
    // the stored one. It must follow the write, or the views would reload the old positions.
    refreshTagViews();
    co_return result;
}

QCoro::Task<ApiResult<void>> TagListService::reorderTags(
    Database *db, UserSession &session, QString userId, QList<Tag> tags)
{
    QStringList ids;
    for (const Tag &tag : tags)
        ids << tag.id;
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("tag order"))
        co_return ApiResult<void>::failure();
    QCoro::Task<ApiResult<void>> request
        = sentFor(RequestUser::of(userId), [&] { return TagAPI::reOrderTags(userId, ids); });
    ApiResult<void> result = co_await std::move(request);
    if (result.isSuccess() && asker.mayStore("tag order"))
        TagDao(db).updateTagOrder(tags);
    // As in reorderGroups, the reload follows a refused answer too, and comes after the new
    // positions are written.
    refreshTagViews();
    co_return result;
}
