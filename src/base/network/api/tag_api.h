#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class Tag;
class TagGroup;

// The server area "tag": tag groups and tags. The tag pages make every change on the server at
// once and store its answer; the tag pull reads the whole set with `listAll`.
class TagAPI
{
public:
    // "tag" / "list": "uid", "status" -1, "lasttime" (milliseconds: what changed after it; 0
    // for everything). Silent when asked. Data: QList<TagGroup> with their tags.
    static QCoro::Task<ApiResult<QList<TagGroup>>> listAll(
        const QString &userId, qint64 lastRefreshTime = 0, bool silent = false);

    // "tag" / "submittag": "uid", "did" the tag id (left out for a new tag, a null id), "v" the
    // JSON text of {"groupid", "name", "color"} in this order, a null value written as null.
    // Data: Tag (an answer without a tag fails the call).
    static QCoro::Task<ApiResult<Tag>> submitTag(const QString &userId, const QString &groupId,
        const QString &tagId, const QString &name, const QString &color);

    // "tag" / "archivetag": "uid", "did". Data: Tag.
    static QCoro::Task<ApiResult<Tag>> archiveTag(const QString &userId, const QString &tagId);

    // "tag" / "deletetag": "uid", "did". No data.
    static QCoro::Task<ApiResult<void>> deleteTag(const QString &userId, const QString &tagId);

    // "tag" / "submitgroup": "uid", "did" the group id (left out for a new group), "v" the
    // group's name as plain text. Data: TagGroup (an answer without a group fails the call).
    static QCoro::Task<ApiResult<TagGroup>> submitGroup(
        const QString &userId, const QString &groupId, const QString &name);

    // "tag" / "deletegroup": "uid", "did". No data.
    static QCoro::Task<ApiResult<void>> deleteGroup(const QString &userId, const QString &groupId);

    // "tag" / "reordergroup": "uid", "v" the JSON array of the group ids in their new order.
    // No data.
    static QCoro::Task<ApiResult<void>> reOrderGroups(
        const QString &userId, const QStringList &groupIds);

    // "tag" / "reordertag": "uid", "v" the JSON array of the tag ids in their new order.
    // No data.
    static QCoro::Task<ApiResult<void>> reOrderTags(
        const QString &userId, const QStringList &tagIds);
};
