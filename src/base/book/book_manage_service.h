#pragma once

#include "base/network/api/api_result.h"
#include "base/records/book.h"
#include "base/records/book_member.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Database;
class UserSession;

// The changes the owner and the members make to a whole book: leaving it or removing a member,
// hiding and showing it, clearing a range of days, merging it into another book and deleting
// it. Each goes to the server first; what it confirmed is applied to the database in one
// transaction, and the events follow the commit.
//
// The calls are coroutines taking everything by value, so they finish when the page that
// started them has closed; pages resume through `whenDone`. `db` null: the application's.
//
// `userId` is the user the page was opened for. A change is sent only while he is the one
// `session` has signed in, and with his own sign-in (`RequestUser::of`): once he has signed out
// or another user has signed in, nothing is sent or stored and the call gives false (the
// members' load stores nothing then).
class BookManageService
{
public:
    // "book/members"; on success stores the list in place of the book's stored members. A
    // refusal is given back as it came (the request layer has shown its message).
    static QCoro::Task<ApiResult<QList<BookMember>>> loadMembers(
        UserSession &session, QString userId, qint64 bookId, Database *db = nullptr);

    // Removes the first member with `memberId` from `members`; false when none has it.
    static bool removeFirstMember(QList<BookMember> &members, const QString &memberId);

    // "book/quit" for `memberId`: the owner removes a member, or a member leaves. When the user
    // has left, the book is forgotten here (`forgetLeftBook`), `BookManager::deleteBook` sends
    // "book.delete" and "book_refresh_local", and "bill.main_refresh_local" follows when the
    // book was the current one. False when the server refused.
    static QCoro::Task<bool> removeMember(
        UserSession &session, QString userId, Book book, QString memberId, Database *db = nullptr);

    // Flips the book's visibility in place (the caller's record changes), stores it, leaves it
    // when it became hidden and was current, sends "book_refresh_local", then awaits
    // "book/visible". A refusal puts the visibility back (stored, "book_refresh_local" again) and
    // gives false. The default book is never hidden (false, nothing done). While a change of the
    // book's visibility is under way another one is ignored (false, nothing done): the server
    // flips the visibility itself, so two flips in flight could leave it and the device apart.
    static QCoro::Task<bool> toggleVisible(
        UserSession &session, QString userId, std::shared_ptr<Book> book, Database *db = nullptr);

    // Seconds of a clearing from the first to the last chosen day, both whole: the first second
    // of `first` and the last second (23:59:59) of `last`, local time.
    struct ClearRange
    {
        qint64 start = 0;
        qint64 end = 0;
    };
    static ClearRange clearRange(const QDate &first, const QDate &last);

    // "data/clearbook" with the range; on success deletes the local bills of the book from
    // start up to and including end (of the default book only the user's), sends
    // "bill.main_refresh_local" and writes the "ClearBook" log line. `book` none: the default
    // book (nobody signed in). False when the server refused: nothing changes here.
    static QCoro::Task<bool> clearBook(UserSession &session, QString userId,
        std::optional<Book> book, QDate first, QDate last, Database *db = nullptr);
    // The local part of a clearing the server confirmed: deletes the bills of the book from
    // start up to and including end (of the default book only the user's) in one transaction.
    // Gives the number deleted.
    static int clearLocalBills(
        const QString &userId, qint64 bookId, ClearRange range, Database *db = nullptr);

    // What a merge starts besides its own request; the shell passes the synchroniser's and the
    // category presenter's, tests their own.
    struct MergeHooks
    {
        std::function<QCoro::Task<bool>()> push; // awaited before the request
        std::function<void(qint64 bookId)> refreshCategories; // the target's, not awaited
        std::function<void()> startSync; // not awaited
    };
    // Pushes the local changes first, so the bills the server moves include them; then
    // "data/mergebook" for the user who asked, in his sign-in (not sent when he signed out or
    // another user signed in during the push: false, nothing changes); on success deletes only
    // the source's synchronised bills (what the server moved; a bill still unpushed stays and is
    // pushed later), refreshes the target's categories and starts a synchronisation, which
    // brings the moved bills under the target. False when the server refused (silently):
    // nothing changes here.
    static QCoro::Task<bool> mergeBook(UserSession &session, QString userId, qint64 sourceId,
        qint64 targetId, MergeHooks hooks, Database *db = nullptr);

    // "book/delete"; on success forgets the book here (`forgetBook`) and
    // `BookManager::deleteBook` sends "book.delete" and "book_refresh_local". False when the
    // server refused: nothing changes here. The default book (-1) is never deleted: false at
    // once, nothing sent.
    static QCoro::Task<bool> deleteBook(
        UserSession &session, QString userId, qint64 bookId, Database *db = nullptr);

    // Deletes every holder's row of the book, all its bills (their day sums with them), the
    // bills kept of it unread and its member rows in one transaction. The default book (-1),
    // whose bills are every local user's, is refused: nothing is deleted.
    static void forgetBook(qint64 bookId, Database *db = nullptr);
    // After `userId` no longer has the book (he left it, or it left his book list: deleted or
    // left on another device): forgets it (`forgetBook`) unless another user of this device
    // still keeps it (`keepersOf`). Then only the leaver's row of the book, his member row, the
    // bills kept unread for him of it and his bills of it not yet pushed go; the other bills,
    // the others' unpushed ones among them, stay for them. A change of the leaver that was
    // waiting (an edit, a deletion) is not sent to a book he is no longer in: the bill stays on
    // the service as it was, and the keepers' pull of the book starts again from its
    // beginning, which brings that copy back. The leaver's pull state of the book goes too
    // (`BookManager::dropPullState`). One transaction.
    static void forgetLeftBook(const QString &userId, qint64 bookId, Database *db = nullptr);
    // The other users of this device (not `userId`) who keep the book: a user of this device
    // (his own initial book, -1, is stored: every signed-in user's book list holds it) who
    // holds his own row of it. Owning it or being among its stored members without such a row
    // does not keep it: that user's list does not hold the book here.
    static QStringList keepersOf(qint64 bookId, const QString &userId, Database *db = nullptr);
};
