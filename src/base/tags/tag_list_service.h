#pragma once

#include "base/network/api/api_result.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The tag protocol with its local writes. The server owns the user's tags: every action is a
// request of the area "tag" first, and only an answer with code 200 changes the local tables
// (`bill_tags8`, `bill_tag_groups`); after a change the tag views are told to reload
// (refreshTagViews). A refused request changes nothing here (the request layer showed why).
//
// These are coroutines over values: a page may close while one runs; the local write and the
// counters still follow the answer, and the page resumes (or not) through whenDone. An answer
// that comes after `userId` signed out (or another user signed in) writes nothing; `session`
// tells who is signed in then and must outlive the request. `db` null: the application's
// database. `userId`: the signed-in user's id, empty while nobody is.
class TagListService
{
public:
    // "tag/list" and the shared store rule (TagsSyncPullImpl::storeAnswer): `lastTime` 0 asks
    // for the complete set, which replaces the stored one even when empty; a later time asks for
    // what changed and an empty answer changes nothing. Gives the answer's groups when they were
    // stored, none when the request failed or there was nothing new. A refused request is shown
    // unless `silent`.
    static QCoro::Task<std::optional<QList<TagGroup>>> listAndStore(
        Database *db, UserSession &session, QString userId, qint64 lastTime, bool silent);
    // The refresh time an incremental request sends (milliseconds; 0 when none is stored).
    static qint64 lastRefreshTime();

    // "submittag": a new tag (`tagId` null), a renamed or recoloured one, or one moved to
    // another group. `groupId` null sends "groupid" null (no group given), empty sends "" (the
    // ungrouped tags); `color` null sends null. The answer's tag is stored.
    static QCoro::Task<ApiResult<Tag>> submitTag(Database *db, UserSession &session, QString userId,
        QString groupId, QString tagId, QString name, QString color);
    // "archivetag": switches a tag between normal and archived; the answer's tag is stored.
    static QCoro::Task<ApiResult<Tag>> archiveTag(
        Database *db, UserSession &session, QString userId, QString tagId);
    // "deletetag": the tag's row goes (bills keep the ids they carry). With `notifyBills` the
    // events "bill.main_refresh_local" and then "asset.detail_change_single" follow.
    static QCoro::Task<ApiResult<void>> deleteTag(
        Database *db, UserSession &session, QString userId, QString tagId, bool notifyBills);
    // "submitgroup": a new group (`groupId` null) or a new name; the answer's group is stored.
    static QCoro::Task<ApiResult<TagGroup>> submitGroup(
        Database *db, UserSession &session, QString userId, QString groupId, QString name);
    // "deletegroup": the group's row goes and the user's tags of it lose their group.
    static QCoro::Task<ApiResult<void>> deleteGroup(
        Database *db, UserSession &session, QString userId, TagGroup group);
    // "reordergroup" / "reordertag" with the ids of the list in its order. Only a 200 answer
    // stores the positions 0, 1, 2 ... of exactly that list, and nothing else of its entries
    // (a name, status or group changed while the list was shown stays; a deleted entry stays
    // deleted); the views are told to reload whatever the answer.
    static QCoro::Task<ApiResult<void>> reorderGroups(
        Database *db, UserSession &session, QString userId, QList<TagGroup> groups);
    static QCoro::Task<ApiResult<void>> reorderTags(
        Database *db, UserSession &session, QString userId, QList<Tag> tags);
};
