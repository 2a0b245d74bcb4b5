#include "base/database/book_member_dao.h"

#include "base/database/transaction.h"

void BookMemberDao::saveAll(const QList<BookMember> &members, qint64 bookId)
{
    Transaction tx(database());
    deleteAll(Where::equals({ "bookid" }, { bookId }));
    BaseDao::saveAll(members);
    tx.commit();
}

QList<BookMember> BookMemberDao::listByBook(qint64 bookId)
{
    const std::vector<BookMember> members = listAll(Where::equals({ "bookid" }, { bookId }));
    return QList<BookMember>(members.begin(), members.end());
}
