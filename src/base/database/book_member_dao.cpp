#include "base/database/book_member_dao.h"

#include "base/database/transaction.h"

void BookMemberDao::saveAll(const QList<BookMember> &members, qint64 bookId)
{
    Transaction tx(database());
    if (bookId == -1) {
        // Every user has an initial book of this id, listing only himself: the list replaces
        // the rows of the members it names, never the other users' own.
        for (const BookMember &member : members)
            deleteAll(Where::equals({ "bookid", "id" }, { bookId, member.id }));
    } else {
        deleteAll(Where::equals({ "bookid" }, { bookId }));
    }
    BaseDao::saveAll(members);
    tx.commit();
}

QList<BookMember> BookMemberDao::listByBook(qint64 bookId)
{
    const std::vector<BookMember> members = listAll(Where::equals({ "bookid" }, { bookId }));
    return QList<BookMember>(members.begin(), members.end());
}
