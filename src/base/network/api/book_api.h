#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Book;
class BookConfig;
class BookMember;
class BookType;

// The server areas of books: "book", and the book-wide operations of "data" and "settings".
// Books and members change on the server first; the pages store what it answers.
class BookAPI
{
public:
    // "book" / "list": "uid", "t" the kind of list (sign-in start-up asks for 1).
    // Data: QList<Book>.
    static QCoro::Task<ApiResult<QList<Book>>> list(const QString &userId, int kind);

    // "book" / "submit": "uid", "v" the JSON text of the book object the editor built ("name",
    // "cover", then "type", "bookid" and "range" as it applies). Data: Book, read from data "v"
    // (no value when the answer has none).
    static QCoro::Task<ApiResult<Book>> submit(const QString &userId, const Json &book);

    // "book" / "copy": "uid", "v" the id of the book to copy. Data: Book (the copy).
    static QCoro::Task<ApiResult<Book>> copy(const QString &userId, qint64 bookId);

    // "book" / "visible": "uid", "bookid". No data.
    static QCoro::Task<ApiResult<void>> changeVisible(const QString &userId, qint64 bookId);

    // "book" / "invitecode": "uid", "bookid". Data: QString, the invite code under "v".
    static QCoro::Task<ApiResult<QString>> getInviteCode(const QString &userId, qint64 bookId);

    // "book" / "infobycode": "uid", "v" the invite code. Data: Book.
    static QCoro::Task<ApiResult<Book>> getBookInfoByCode(
        const QString &userId, const QString &code);

    // "book" / "addbycode": "uid", "v" the invite code. Data: Book (the joined book).
    static QCoro::Task<ApiResult<Book>> joinBookByCode(const QString &userId, const QString &code);

    // "book" / "members": "uid", "bookid". Data: QList<BookMember>.
    static QCoro::Task<ApiResult<QList<BookMember>>> members(const QString &userId, qint64 bookId);

    // "book" / "quit": "uid", "bookid", "v" the user id of the member who leaves (the signed-in
    // user himself when he quits). No data.
    static QCoro::Task<ApiResult<void>> removeMember(
        const QString &userId, qint64 bookId, const QString &memberId);

    // "book" / "delete": "uid", "bookid". No data.
    static QCoro::Task<ApiResult<void>> deleteBook(const QString &userId, qint64 bookId);

    // "book" / "config": "uid", "did" the book id, "v" {"range": the configuration's period
    // range, null without configuration or range}. No data.
    static QCoro::Task<ApiResult<void>> saveConfig(
        const QString &userId, qint64 bookId, const std::optional<BookConfig> &config);

    // "book" / "typeList": no own parameters. Data: QList<BookType>.
    static QCoro::Task<ApiResult<QList<BookType>>> typeList();

    // "settings" / "headimages": no own parameters. Data: QStringList, the cover addresses.
    static QCoro::Task<ApiResult<QStringList>> coverList();

    // "data" / "clearbook": "uid", "bookid", "start" (first second of the first chosen day),
    // "end" (last second of the last chosen day). No data.
    static QCoro::Task<ApiResult<void>> clearBook(
        const QString &userId, qint64 bookId, qint64 start, qint64 end);

    // "data" / "mergebook": "uid", "bookid" the book whose bills move, "did" the book that
    // receives them. Silent: a refusal shows no message. No data.
    static QCoro::Task<ApiResult<void>> migrateBook(
        const QString &userId, qint64 sourceBookId, qint64 targetBookId);
};
