#include "base/database/book_dao.h"

std::optional<Book> BookDao::findByUserAndId(std::optional<qint64> bookId, const QString &userId)
{
    if (!bookId)
        return std::nullopt;
    const std::vector<Book> books = listAll(
        Where::sql({ "bookid=?", "userid=? OR memberid=?" }, { *bookId, userId, userId }), {}, 1);
    if (books.empty())
        return std::nullopt;
    return books.front();
}

std::optional<Book> BookDao::findForUser(qint64 bookId, const QString &userId)
{
    return bookId == -1 ? findByUserAndId(bookId, userId) : findById(bookId);
}

qint64 BookDao::totalCount(const QString &userId, int visible)
{
    std::vector<std::string> conditions { "userid=? OR memberid=?" };
    SqlArgs args { userId, userId };
    if (visible != -1) {
        conditions.push_back("visible=?");
        args.emplace_back(visible);
    }
    return count(Where::sql(std::move(conditions), std::move(args)));
}

QList<Book> BookDao::listBooks(const QString &userId, int listType)
{
    // Nobody owns or shares a book while signed out (an owned book's "memberid" may be empty).
    if (userId.isEmpty())
        return {};
    std::vector<std::string> conditions { "userid=? OR memberid=?" };
    SqlArgs args { userId, userId };
    if (listType != -1) {
        conditions.emplace_back("visible=?");
        args.emplace_back(listType);
    }
    const std::vector<Book> books = listAll(Where::sql(conditions, args),
        { { "visible", false }, { "sort", true }, { "createtime", true } });
    return QList<Book>(books.begin(), books.end());
}
