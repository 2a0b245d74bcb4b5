#pragma once

#include "base/records/category.h"
#include "base/database/base_dao.h"

#include <QList>

// The bill categories of the `category` table, two levels per book and bill kind.
//
// Reads rebuild the tree: `getListByType` gives the first-level categories holding their
// sub-categories in `subList`. Categories of book -1 belong to one user (the local default
// book); those of any other book are shared by its members.
class CategoryDao : public BaseDao<Category>
{
public:
    explicit CategoryDao(Database *db = nullptr)
        : BaseDao("category", db)
    { }

    // None for an empty row or one without "id".
    std::optional<Category> parseFromDB(const Json &row) const override
    {
        return Category::fromJson(row);
    }

    // The category tree of one book and bill kind, first-level categories in the order level,
    // sort, id, each holding its sub-categories in the same order. Book -1: the user's own
    // categories; another book: the book's categories of every member. A sub-category whose
    // parent is missing, and a row that fits neither level, are left out (the latter logged).
    QList<Category> getListByType(const QString &userId, qint64 bookId, int type);
    // The sub-categories of a parent of this user, in the order sort, id.
    QList<Category> getSubList(const QString &userId, qint64 parentId);
    // The ids of a parent's sub-categories (of every user), in the order sort, id.
    QList<qint64> getSubListIds(qint64 parentId);
    // Stores first-level categories with their sub-categories (each parent followed by its
    // sub-categories). With `clearAtFirst` the stored categories of that book (taken from the
    // first category) and kind go first, in the same transaction, so a failure leaves the old
    // list; an empty list names no book and clears nothing.
    void saveNewList(
        const QString &userId, const QList<Category> &list, int type, bool clearAtFirst);
    // The default category (not editable) of a bill kind: of the user in book -1, else of the
    // book. The first one in the order level, sort, id; none when there is none.
    std::optional<Category> findDefaultCategory(const QString &userId, qint64 bookId, int billType);
};
