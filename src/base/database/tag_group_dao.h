#pragma once

#include "base/database/base_dao.h"
#include "base/records/tag_group.h"

#include <QList>

// The tag groups of the `bill_tag_groups` table. Groups belong to a user; the operations take
// the signed-in user's id (the empty text when nobody is signed in).
class TagGroupDao : public BaseDao<TagGroup>
{
public:
    explicit TagGroupDao(Database *db = nullptr)
        : BaseDao("bill_tag_groups", db)
    { }

    std::optional<TagGroup> parseFromDB(const Json &row) const override
    {
        return TagGroup::fromJson(row);
    }

    // The user's groups in the tag order (sort, then creation time), those a given filter
    // refuses left out.
    QList<TagGroup> listAllOfUser(const QString &userId, const Filter &filter = {});
    // The user's group of that name, or none.
    std::optional<TagGroup> findByName(const QString &userId, const QString &name);
};
