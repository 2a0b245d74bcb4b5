/*
 * Answers who holds which book from the rows of user_book2, and deletes a user's hold on one. The
 * holder test is a single SQL fragment that the queries here and the bill synchroniser build on,
 * so a change to it also changes which bills are pushed or deleted.
 */
#include "base/database/book_dao.h"

#include "base/database/database.h"

// Carries one placeholder: whoever joins it into a statement binds the user id once per use, in
// text order.
std::string BookDao::heldBy()
{
    return std::string(kHolder) + "=?";
}

std::optional<Book> BookDao::findByUserAndId(std::optional<qint64> bookId, const QString &userId)
{
    if (!bookId)
        return std::nullopt;
    std::vector<Book> books
        = listAll(Where::sql({ "bookid=?", heldBy() }, { *bookId, userId }), {}, 1);
    // The owner whose own list has not been stored here reads a member's row of his book.
    if (books.empty())
        books = listAll(Where::equals({ "bookid", "userid" }, { *bookId, userId }), {}, 1);
    if (books.empty())
        return std::nullopt;
    return books.front();
}

std::optional<Book> BookDao::findForUser(qint64 bookId, const QString &userId)
{
    // His own row wins over one found by id alone. Book -1 gets no such fallback: each user has
    // his own under that same id, so the row found could be another user's.
    if (std::optional<Book> own = findByUserAndId(bookId, userId))
        return own;
    return bookId == -1 ? std::nullopt : findById(bookId);
}

qint64 BookDao::totalCount(const QString &userId, int visible)
{
    std::vector<std::string> conditions { heldBy() };
    SqlArgs args { userId };
    // -1 means no filter; with 1 the binds are the user id, then 1, in the order of the
    // conditions.
    if (visible != -1) {
        conditions.push_back("visible=?");
        args.emplace_back(visible);
    }
    return count(Where::sql(std::move(conditions), std::move(args)));
}

QList<Book> BookDao::listBooks(const QString &userId, int listType)
{
    // Nobody holds a book while signed out (an owned book's "memberid" may be empty).
    if (userId.isEmpty())
        return {};
    std::vector<std::string> conditions { heldBy() };
    SqlArgs args { userId };
    if (listType != -1) {
        conditions.emplace_back("visible=?");
        args.emplace_back(listType);
    }
    const std::vector<Book> books = listAll(Where::sql(conditions, args),
        { { "visible", false }, { "sort", true }, { "createtime", true } });
    return QList<Book>(books.begin(), books.end());
}

QList<qint64> BookDao::heldBookIds(const QString &userId)
{
    QList<qint64> ids;
    for (const Json &row :
        database().query("SELECT DISTINCT bookid FROM user_book2 WHERE " + heldBy(), { userId })) {
        if (row["bookid"].is_number_integer())
            ids.append(row["bookid"].get<qint64>());
    }
    return ids;
}

QStringList BookDao::holders(qint64 bookId, const QString &except)
{
    QStringList users;
    // IS NOT also lets through rows whose holder is NULL, which the string test below drops.
    for (const Json &row : database().query("SELECT DISTINCT " + std::string(kHolder)
                 + " AS holder FROM user_book2 WHERE bookid=? AND " + kHolder + " IS NOT ?",
             { bookId, except })) {
        if (row["holder"].is_string())
            users.append(QString::fromStdString(row["holder"].get<std::string>()));
    }
    return users;
}

bool BookDao::deleteHeldRow(qint64 bookId, const QString &userId)
{
    // Other holders' rows of the same book stay; false means he had none.
    return deleteAll(Where::sql({ "bookid=?", heldBy() }, { bookId, userId })) > 0;
}
