#pragma once

#include "base/database/base_dao.h"
#include "base/records/category.h"

#include <QList>

// The server's catalogue of category icons (`category_icon`), kept whole: group headers and
// icons in the order received.
class CategoryIconDao : public BaseDao<CategoryIcon>
{
public:
    explicit CategoryIconDao(Database *db = nullptr)
        : BaseDao("category_icon", db)
    { }

    std::optional<CategoryIcon> parseFromDB(const Json &row) const override
    {
        if (!row.is_object() || row.empty())
            return std::nullopt;
        return CategoryIcon::fromJson(row);
    }

    // Every entry in the order stored.
    QList<CategoryIcon> getAll();
    // Replaces the whole catalogue in one transaction: a failure keeps the old one.
    void saveNewList(const QList<CategoryIcon> &icons);
};
