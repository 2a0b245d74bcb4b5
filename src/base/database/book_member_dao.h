#pragma once

#include "base/database/base_dao.h"
#include "base/records/book_member.h"

#include <QList>

// The members of shared books, table `book_member`. The key "pkey" is the book id followed by
// the member's user id, so a member appears once per book.
class BookMemberDao : public BaseDao<BookMember>
{
public:
    explicit BookMemberDao(Database *db = nullptr)
        : BaseDao("book_member", db)
    { }

    std::optional<BookMember> parseFromDB(const Json &row) const override
    {
        return BookMember::fromJson(row);
    }

    // Replaces the member list of book `bookId` with `members`, in one transaction: a failure
    // keeps the old list. Of the initial book (-1), which every user has for himself, only the
    // rows of the members listed are replaced.
    void saveAll(const QList<BookMember> &members, qint64 bookId);
    // The members of the book, in the table's order.
    QList<BookMember> listByBook(qint64 bookId);
};
