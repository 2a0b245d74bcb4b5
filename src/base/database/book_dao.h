#pragma once

#include "base/database/base_dao.h"
#include "base/records/book.h"

#include <QList>

#include <optional>

// The books of the signed-in user, his own and those shared with him, table `user_book2`
// (key "bookid"). A shared book's row carries the member's id in "memberid".
class BookDao : public BaseDao<Book>
{
public:
    explicit BookDao(Database *db = nullptr)
        : BaseDao("user_book2", db)
    { }

    std::optional<Book> parseFromDB(const Json &row) const override { return Book::fromJson(row); }

    // The book with this id that the user owns or is a member of; none for no id.
    std::optional<Book> findByUserAndId(std::optional<qint64> bookId, const QString &userId);
    // The book with this id as `userId` holds it: of the initial book (-1), which every user
    // has, his own; any other book whoever of its members stored it. None for no such row.
    std::optional<Book> findForUser(qint64 bookId, const QString &userId);
    // The number of books the user owns or is a member of; with `visible` other than -1 only
    // those whose "visible" equals it.
    qint64 totalCount(const QString &userId, int visible);
    // The books the user owns or is a member of, in the order of the book lists: shown books
    // first ("visible" descending), then "sort" and "createtime" ascending. `listType` -1: every
    // book; else only those whose "visible" equals it (1 shown, 0 hidden). None for an empty
    // user id.
    QList<Book> listBooks(const QString &userId, int listType);
};
