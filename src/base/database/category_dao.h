#pragma once

#include "base/database/base_dao.h"
#include "base/records/category.h"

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

    // The user whose categories a signed-out run keeps in its default book (-1): the guest, since
    // the default book's categories belong to a user.
    static constexpr auto kGuestUserId = "n91178";
    // Who owns the default book's categories for `userId` (the signed-in user's id, empty while
    // nobody is signed in): that user, or signed out the guest.
    static QString defaultBookUserId(const QString &userId);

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
    // list; an empty list names no book and clears nothing. A new list of a default book (-1)
    // also takes over `userId`'s bills of the built-in categories of the kind
    // (moveBillsOffBuiltIns), in the same transaction; gives the number of bills moved.
    int saveNewList(
        const QString &userId, const QList<Category> &list, int type, bool clearAtFirst);

    // Stores the built-in categories of `type` (BuiltInCategories) in `userId`'s default book
    // when that book holds no category of the kind; one transaction. True when they were
    // stored.
    bool addBuiltInsIfEmpty(const QString &userId, int type);
    // Writes the display language's names into the stored built-in rows; gives the number of
    // rows renamed.
    int renameBuiltIns();
    // Moves `userId`'s bills of the built-in categories of `type` onto the categories of `list`
    // (first level ones holding their sub-categories, as the server gives them; built-in
    // entries do not count): each to the first category of the same name in either language
    // (first-level ones first, in list order); a sub-category without one to its parent's;
    // else to the first default category (not editable), else to the first category. Nothing
    // moves when the list holds no category of its own. The bills moved are those of `userId`
    // and those recorded signed out (an empty user id), which become his as they move (unless
    // `userId` is the guest), so that only his push sends them; other users' bills on this
    // device keep theirs. A moved bill is marked for the push (status 2, a new update time)
    // unless it was deleted here (status 0 stays). One transaction; gives the number of bills
    // moved.
    int moveBillsOffBuiltIns(const QString &userId, const QList<Category> &list, int type);
    // The same onto `userId`'s stored default book (-1) of the kind.
    int moveBillsOffBuiltIns(const QString &userId, int type);
    // The category of `userId`'s stored default book that takes over the built-in category
    // `id` by the rule of moveBillsOffBuiltIns; none when `id` is not built in or the book holds no
    // category of its kind besides the built-in ones.
    std::optional<Category> builtInReplacement(const QString &userId, qint64 id);
    // The default category (not editable) of a bill kind: of the user in book -1, else of the
    // book. The first one in the order level, sort, id; none when there is none.
    std::optional<Category> findDefaultCategory(const QString &userId, qint64 bookId, int billType);
};
