/*
 * Reads a user's tag groups, as a list or by name, through the base class's listAll.
 */
#include "base/database/tag_group_dao.h"

#include "base/database/tag_dao.h"

QList<TagGroup> TagGroupDao::listAllOfUser(const QString &userId, const Filter &filter)
{
    const std::vector<TagGroup> groups = listAll(
        Where::equals({ "userid" }, { userId }), TagDao::orderCols(), std::nullopt, filter);
    return QList<TagGroup>(groups.begin(), groups.end());
}

std::optional<TagGroup> TagGroupDao::findByName(const QString &userId, const QString &name)
{
    // The limit of 1 takes the first match; no order is given, so duplicates have no defined
    // winner.
    const std::vector<TagGroup> found
        = listAll(Where::equals({ "userid", "name" }, { userId, name }), {}, 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}
