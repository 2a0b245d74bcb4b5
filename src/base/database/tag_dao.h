#pragma once

#include "base/database/base_dao.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QList>

// The tags of the `bill_tags8` table, read back inside their groups. Tags and groups belong to
// a user; the operations take the signed-in user's id (the empty text when nobody is signed
// in). Tags without a group (a null or empty "groupid") are shown in an ungrouped group whose
// id is "".
class TagDao : public BaseDao<Tag>
{
public:
    explicit TagDao(Database *db = nullptr)
        : BaseDao("bill_tags8", db)
    { }

    std::optional<Tag> parseFromDB(const Json &row) const override { return Tag::fromJson(row); }

    // The order of every tag and tag-group list: sort, then creation time, both ascending.
    static std::vector<OrderByCol> orderCols();

    // The user's groups, each holding its tags in the tag order. `keyword` (matched literally
    // inside the tag name) and `status` (-1 for any) narrow the tags; a group none of whose tags
    // match keeps no tag list. Tags of no known group come last, in a group with id "" that
    // exists only when there are such tags. Without `withTagList` only the groups.
    QList<TagGroup> listAllTags(const QString &userId, const QString &keyword = QString(),
        qint64 status = -1, bool withTagList = true);
    // The user's tags of one group; a null or empty group id gives the ungrouped tags.
    QList<Tag> listByGroupId(const QString &userId, const QString &groupId);
    // The user's tag of that name in that group (a null or empty group id: among the ungrouped
    // tags), or none.
    std::optional<Tag> findByName(
        const QString &userId, const QString &name, const QString &groupId);
    // Replaces the user's groups and tags with a list pulled from the server (the tags of
    // every group, the ungrouped group's too), in one transaction: a failure keeps the old
    // ones, and the groups and tags of other users stay. True when stored.
    bool saveAllTags(const QString &userId, const QList<TagGroup> &groups);
    // Deletes the group and moves the user's tags of it to no group, in one transaction.
    void deleteGroup(const QString &userId, const TagGroup &group);
    // Sets each group's (tag's) sort to its position (0, 1, 2 ...) and stores only that
    // position, in one transaction: the rest of each stored row stays as it is now (changed by
    // a sync since the list was read, say), and a row no longer stored is not written again.
    void updateGroupOrder(QList<TagGroup> &groups);
    void updateTagOrder(QList<Tag> &tags);

private:
    Where ungroupedOf(const QString &userId, const std::vector<std::string> &more = {},
        SqlArgs moreArgs = {}) const;
};
