#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/book.h"
#include "base/utils/asked_by.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Database;
class UserSession;

// Keeps the stored books of its session's user in step with the server and holds the list to
// show. Each caller makes its own presenter (the book list, the book chooser, sign-in, the
// statistics' book filter) over its own session and watches its holders: whether someone is
// signed in, whose books are read and whose are replaced is asked of that session.
//
// List types, also the server's "t": -1 every book of the user (owned or joined), 1 the shown
// books ("visible" 1), 0 the hidden ones. A list is fetched again when nothing of it is stored
// or when its stamp is older than 12 hours: "book_refresh_1" and "book_refresh_0" (per user,
// milliseconds), type -1 reading and renewing both.
//
// After every successful server load the current book follows the list: it is replaced by the
// loaded copy ("book.submit" with the copy it replaced when the name or the cover changed, else
// "book.rangechanged" when only the display range did; an unset range equals an unset range), or
// left for the stored choice or the default book when the list no longer holds it.
//
// `refresh` loads through the presenter's `PageLoader`: a newer refresh supersedes the one under
// way, and nothing of a load runs once the presenter is gone. The list replaces the stored books
// of the user who asked for it, and only while he is still signed in: an answer that comes after
// a sign-out or a change of user is dropped (nothing stored or shown). `loadFromAPI`, for a
// caller that runs its own load, keeps nothing of the presenter across its wait: the list it
// receives is stored even when the presenter is gone meanwhile, under the same rule.
class BookListPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;

    // `db` null: the application's database.
    explicit BookListPresenter(
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    // The books to show, in the order of the book lists: none until `refresh` gave a list (the
    // stored one at once, then the server's); a failed server load keeps the list shown.
    StateHolder<std::optional<QList<Book>>> books;
    // Loading while the server's list follows the stored one; Loaded when the list shown is the
    // last one due; Failed with the text to show (the server's message, else "Load Error!") when
    // the server load failed.
    StateHolder<LoadState> &state() { return loader_.state; }
    const StateHolder<LoadState> &state() const { return loader_.state; }

    // The stored list at once (unless `force`), then the server's when due and someone is
    // signed in; forced with nobody signed in, nothing at all. The task ends with the load.
    // Not forced, the server's list is a background refresh (BackgroundRefresh): a failure to
    // reach the server says at most the one offline notice; forced (the user asked), it is told.
    QCoro::Task<> refresh(int type, bool force);
    // Whether the server must be asked for the list of `type` (`books`: what is stored).
    static bool needRefresh(const QList<Book> &books, int type);
    // The session user's stored books of `type`, in the order of the book lists.
    QList<Book> loadFromDB(int type) const;
    // The server's list of `type`, stored, for a caller that runs its own load (the chooser's
    // sheet); none when the request failed (the request layer has shown its message; nothing
    // stored changes) or the user who asked is no longer signed in. The holders stay as they are.
    QCoro::Task<std::optional<QList<Book>>> loadFromAPI(int type);
    // Replaces the session user's stored books of `type` (for -1 every book he owns or joined) with
    // `books` and their members, in one transaction, and records the stamps of `type` unless
    // `books` is empty.
    void saveNewBookList(const QList<Book> &books, int type) const;
    // The stamp key of `type` ("book_refresh_" + type); -1 uses the keys of 1 and 0.
    static QString refreshKey(int type);
    // What storing a list did to the books its user held here before.
    struct StoredBooks
    {
        // Of the whole list (-1): the books it no longer holds, deleted or left elsewhere,
        // forgotten for the user as when he leaves them here (BookManageService::forgetLeftBook:
        // their bills, kept bills, day sums and pull state go, unless another user of this
        // device keeps them).
        QList<qint64> forgotten;
        // Of a list of shown (1) or hidden (0) books: the books of that visibility it no longer
        // holds, whose rows went, with those earlier such lists dropped. Moved to the other list
        // or gone: the next whole list stored tells (they are kept in the user's setting
        // "book_list_unconfirmed" until then).
        QList<qint64> unconfirmed;
    };
    // The parts of `saveNewBookList` for a caller that stores several answers in one step (a
    // sign-in): the books of `userId` in the database (the caller's transaction, if any), and
    // the stamps in the signed-in user's settings. The user's rows of the list's scope are
    // replaced, other users' rows of the same books stay.
    static StoredBooks storeBookList(
        Database *db, const QString &userId, const QList<Book> &books, int type);
    static void recordStamps(const QList<Book> &books, int type);

    // The order of the book lists: shown before hidden, then by "sort" (books without one
    // last), then by creation time; a stable order, so equal books keep their places.
    static QList<Book> sortBookList(QList<Book> books);

private:
    static StoredBooks saveNewBookList(
        Database *db, const QString &userId, const QList<Book> &books, int type);
    // Stores the server's `books` of `type` for `userId` and gives them in the lists' order;
    // what the store did goes to `stored` when given.
    static QList<Book> storeAnswer(Database *db, const QString &userId, QList<Book> books, int type,
        StoredBooks *stored = nullptr);
    // After a list of one visibility no longer held some books: the whole list of the user who
    // asked (a background refresh), stored as such (the books it does not hold forgotten), the
    // current book following it. True when it was stored; false when the request failed or the
    // user is no longer signed in (nothing changes: the books wait for the next whole list).
    static QCoro::Task<bool> confirmWholeList(Database *db, AskedBy asker);
    // "book.delete" for each forgotten book, so that its pages close.
    static void announceForgotten(const StoredBooks &stored);
    static void checkCurrentBookChange(const QList<Book> &books);

    UserSession &session_;
    Database *db_;
    PageLoader loader_ { QStringLiteral("BookListPresenter") };
};
