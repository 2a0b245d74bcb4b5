#pragma once

#include "base/records/category.h"

#include <QList>
#include <QString>

class Database;

// Reads and writes one book's categories of one bill type in the local `category` table: the
// first-level categories, each holding its sub-categories.
//
// A scope is (book, type). Book -1 is a user's local default book, whose categories belong to
// that user; any other book's categories are shared by all its members. Local reads and writes
// act as the signed-in user, or as the guest "n91178" while nobody is signed in, so the local
// default book of a signed-out run keeps categories of its own.
//
// A presenter holds only its database and the user; make one where it is needed. Database
// errors reach the caller as DbError.
class BasePresenter
{
public:
    // The user whose categories a signed-out run reads and writes locally
    // (CategoryDao::kGuestUserId).
    static const char *const kGuestUserId;

    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    explicit BasePresenter(Database *db = nullptr, QString userId = {});
    virtual ~BasePresenter() = default;

    // The id of local reads and writes: the signed-in user's, else the guest's.
    static QString actingUserId(const QString &userId);
    QString actingUserId() const { return actingUserId(userId_); }
    const QString &userId() const { return userId_; }
    Database *database() const { return db_; }

    // The first-level categories of the scope in the order level, sort, id, each with its
    // sub-categories in the order sort, id. Rows that fit neither level, and sub-categories
    // whose parent is not in the scope, are left out.
    QList<Category> loadList(qint64 bookId, int type) const;

    // Writes first-level categories, each followed by its sub-categories. With `replace` the
    // scope named by the first entry's book and `type` is emptied first, in the same
    // transaction, so a failure leaves the stored scope as it was; a new list of the default
    // book (-1) also takes over the bills of the built-in categories of the kind. Gives the
    // number of bills moved so.
    int saveList(const QList<Category> &list, int type, bool replace) const;

    // The scope as loadList gives it, for when the server could not give it: while nobody is
    // signed in and the default book (-1) holds no category of `type`, the built-in categories
    // (BuiltInCategories) are stored first, so bills can be recorded without the server. They
    // are replaced, and their bills moved, when the server's list of the kind is stored.
    QList<Category> loadOrAddBuiltIns(qint64 bookId, int type) const;

protected:
    Database *db_;
    QString userId_;
};
