/*
 * Reads and writes a user's tags and combines them with the groups kept by TagGroupDao. Tag lists
 * share one sort order, and a tag counts as ungrouped when its groupid is null or empty.
 * Operations that change several rows do so inside one Transaction, which has to reach commit()
 * for the changes to stay.
 */
#include "base/database/tag_dao.h"

#include "base/database/database.h"
#include "base/database/tag_group_dao.h"
#include "base/database/transaction.h"

#include <QHash>

std::vector<OrderByCol> TagDao::orderCols()
{
    return { { "sort", true }, { "createtime", true } };
}

// The user id is bound first and moreArgs after it, so the placeholders in `more` must follow the
// order of moreArgs. For findByName() the conditions take userId, then name; the group condition
// between them has no placeholder.
Where TagDao::ungroupedOf(
    const QString &userId, const std::vector<std::string> &more, SqlArgs moreArgs) const
{
    std::vector<std::string> conditions = { "userid=?", "groupid IS NULL OR groupid=''" };
    conditions.insert(conditions.end(), more.begin(), more.end());
    SqlArgs args = { userId };
    args.insert(args.end(), moreArgs.begin(), moreArgs.end());
    return Where::sql(conditions, args);
}

QList<TagGroup> TagDao::listAllTags(
    const QString &userId, const QString &keyword, qint64 status, bool withTagList)
{
    QList<TagGroup> groups = TagGroupDao(&database()).listAllOfUser(userId);
    if (!withTagList)
        return groups;

    QHash<QString, qsizetype> byId; // group id -> position in `groups`
    for (qsizetype i = 0; i < groups.size(); ++i)
        byId.insert(groups[i].id, i);

    std::vector<std::string> conditions = { "userid=?" };
    SqlArgs args = { userId };
    if (status != -1) {
        conditions.emplace_back("status=?");
        args.emplace_back(status);
    }
    if (!keyword.isEmpty()) {
        // The outer % signs are added after the keyword is escaped, so they still act as
        // wildcards.
        conditions.push_back("name LIKE ?" + escapeValue());
        args.emplace_back(QStringLiteral("%") + escapeKeyword(keyword) + QStringLiteral("%"));
    }
    // Kept apart from `groups` until the loop ends: appending earlier could move the list's
    // elements while `group` points at one.
    std::optional<TagGroup> ungrouped;
    for (Tag &tag : listAll(Where::sql(conditions, args), orderCols())) {
        const QString groupId = tag.groupId.isNull() ? QStringLiteral("") : tag.groupId;
        TagGroup *group = nullptr;
        if (const auto it = byId.constFind(groupId); it != byId.cend()) {
            group = &groups[*it];
        } else {
            // Reached for a tag without a group and also for one whose group id is not in the
            // list; the latter keeps its own groupId.
            if (!ungrouped) {
                ungrouped = TagGroup();
                ungrouped->id = QStringLiteral("");
                ungrouped->userid = userId;
            }
            group = &*ungrouped;
        }
        if (!group->tags)
            group->tags = QList<Tag>();
        group->tags->append(std::move(tag));
    }
    if (ungrouped)
        groups.append(std::move(*ungrouped));
    return groups;
}

QList<Tag> TagDao::listByGroupId(const QString &userId, const QString &groupId)
{
    // An empty id needs its own condition, since comparing groupid with '' would miss the rows
    // where it is NULL.
    const Where where = groupId.isEmpty()
        ? ungroupedOf(userId)
        : Where::equals({ "userid", "groupid" }, { userId, groupId });
    const std::vector<Tag> tags = listAll(where, orderCols());
    return QList<Tag>(tags.begin(), tags.end());
}

std::optional<Tag> TagDao::findByName(
    const QString &userId, const QString &name, const QString &groupId)
{
    const Where where = groupId.isEmpty()
        ? ungroupedOf(userId, { "name=?" }, { name })
        : Where::equals({ "userid", "name", "groupid" }, { userId, name, groupId });
    // If several tags share the name, the limit of 1 keeps the one with the lowest sort, then the
    // earliest creation time.
    const std::vector<Tag> found = listAll(where, orderCols(), 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

bool TagDao::saveAllTags(const QString &userId, const QList<TagGroup> &groups)
{
    // These pointers refer into `groups`, which stays unchanged until both saveAll() calls are
    // done.
    std::vector<const TagGroup *> storedGroups;
    std::vector<const Tag *> tags;
    for (const TagGroup &group : groups) {
        // A group with an empty id, such as the ungrouped one made by listAllTags(), is not stored
        // as a row, but its tags are still collected below.
        if (!group.id.isEmpty())
            storedGroups.push_back(&group);
        if (group.tags) {
            for (const Tag &tag : *group.tags)
                tags.push_back(&tag);
        }
    }
    TagGroupDao groupDao(&database());
    Transaction tx(database());
    // Each delete comes before its save, so rows missing from the new list disappear; an empty
    // list therefore clears all the user's groups and tags.
    groupDao.deleteAll(Where::equals({ "userid" }, { userId }));
    groupDao.saveAll(storedGroups);
    deleteAll(Where::equals({ "userid" }, { userId }));
    saveAll(tags);
    tx.commit();
    return true;
}

void TagDao::deleteGroup(const QString &userId, const TagGroup &group)
{
    Transaction tx(database());
    TagGroupDao(&database()).deleteById(group.id);
    // Writing null lets ungroupedOf() find these tags afterwards.
    updateFieldsBy(Where::equals({ "userid", "groupid" }, { userId, group.id }),
        Json { { "groupid", nullptr } });
    tx.commit();
}

// Only "sort" is written, by id: the rows may have changed since the list was read (a sync
// renamed, archived or deleted one), and a deleted row is not brought back.
void TagDao::updateGroupOrder(QList<TagGroup> &groups)
{
    TagGroupDao groupDao(&database());
    Transaction tx(database());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // The list in memory and the stored row get the same position: for three groups, 0, 1 and
        // 2.
        groups[i].sort = i;
        groupDao.updateFields(groups[i].id, Json { { "sort", qint64(i) } });
    }
    tx.commit();
}

void TagDao::updateTagOrder(QList<Tag> &tags)
{
    Transaction tx(database());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        tags[i].sort = i;
        // Only the id selects the row here, so the caller must pass tags that belong to the user.
        updateFields(tags[i].id, Json { { "sort", qint64(i) } });
    }
    tx.commit();
}
