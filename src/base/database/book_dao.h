#pragma once

#include "base/database/base_dao.h"
#include "base/records/book.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <string>

// The books of the users of this device, their own and those shared with them, table
// `user_book2` (key "bookid"). Each user whose book list holds a book has his own row of it,
// its holder (`kHolder`): a shared book's row carries the member's id in "memberid", an own
// book's the owner's id or none. The holder's row keeps his member id, visibility, order and
// configuration; the book's own fields are those his last list gave. An operation by key
// ("bookid": findById, deleteById) reaches every holder's row of the book.
class BookDao : public BaseDao<Book>
{
public:
    // The user whose row it is, as SQL: the member id of a book shared with him, else the owner
    // (an own book's "memberid" is empty, none, or the owner himself). Written exactly as in
    // the table's key (idx_user_book2_book_holder), so lookups by book and holder use it.
    static constexpr const char *kHolder = "ifnull(nullif(memberid, ''), userid)";

    explicit BookDao(Database *db = nullptr)
        : BaseDao("user_book2", db)
    { }

    std::optional<Book> parseFromDB(const Json &row) const override { return Book::fromJson(row); }

    // "<kHolder>=?": the rows `userId` holds (bind his id).
    static std::string heldBy();

    // The user's own row of the book, whether he owns it or is a member of it; for an owner
    // without a row of his own, a member's row of it. None for no id.
    std::optional<Book> findByUserAndId(std::optional<qint64> bookId, const QString &userId);
    // The book with this id as `userId` holds it: his own row; of any book but the initial one
    // (-1), which every user has, another holder's row when he has none. None for no such row.
    std::optional<Book> findForUser(qint64 bookId, const QString &userId);
    // The number of books the user holds; with `visible` other than -1 only those whose
    // "visible" equals it.
    qint64 totalCount(const QString &userId, int visible);
    // The books the user holds, in the order of the book lists: shown books first ("visible"
    // descending), then "sort" and "createtime" ascending. `listType` -1: every book; else only
    // those whose "visible" equals it (1 shown, 0 hidden). None for an empty user id.
    QList<Book> listBooks(const QString &userId, int listType);
    // The ids of the books the user holds, each once.
    QList<qint64> heldBookIds(const QString &userId);
    // The users of this device who hold the book, each once, `except` left out.
    QStringList holders(qint64 bookId, const QString &except = QString());
    // Deletes the user's own row of the book; true when it went.
    bool deleteHeldRow(qint64 bookId, const QString &userId);
};
