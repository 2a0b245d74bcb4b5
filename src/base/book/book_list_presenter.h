#pragma once

#include "base/records/book.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Database;
class UserSession;

// What shows a list of books: told the books to show (none after a failed server load) and
// whether a server load still follows (`done` false).
class BookListView
{
public:
    virtual ~BookListView() = default;
    virtual void onGetList(const std::optional<QList<Book>> &books, bool done) = 0;
};

// Keeps the stored books of the signed-in user in step with the server and tells its view what
// to show. Each caller makes its own presenter (the book list, the book chooser, sign-in, the
// statistics' book filter); the presenter keeps no list of its own.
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
// Coroutines keep nothing of the presenter across a wait: the list received is stored even when
// the presenter is gone meanwhile, and only a living presenter tells its view. The list replaces
// the stored books of the user who asked for it, and only while he is still signed in: an answer
// that comes after a sign-out or a change of user is dropped.
class BookListPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;

    // `view` may be null (sign-in, the chooser); `db` null: the application's database.
    explicit BookListPresenter(UserSession &session, BookListView *view = nullptr,
        Database *db = nullptr, QObject *parent = nullptr);

    // The stored list at once (unless `force`), then the server's when due and someone is
    // signed in.
    QCoro::Task<> refresh(int type, bool force);
    // Whether the server must be asked for the list of `type` (`books`: what is stored).
    static bool needRefresh(const QList<Book> &books, int type);
    // The stored books of `type`, in the order of the book lists.
    QList<Book> loadFromDB(int type) const;
    // The server's list of `type`, stored and shown; none when the request failed (the request
    // layer has shown its message; nothing stored changes).
    QCoro::Task<std::optional<QList<Book>>> loadFromAPI(int type);
    // Replaces the stored books of `type` (for -1 every book the user owns or joined) with
    // `books` and their members, in one transaction, and records the stamps of `type` unless
    // `books` is empty.
    void saveNewBookList(const QList<Book> &books, int type) const;
    // The stamp key of `type` ("book_refresh_" + type); -1 uses the keys of 1 and 0.
    static QString refreshKey(int type);
    // The parts of `saveNewBookList` for a caller that stores several answers in one step (a
    // sign-in): the books of `userId` in the database (the caller's transaction, if any), and
    // the stamps in the signed-in user's settings.
    static void storeBookList(
        Database *db, const QString &userId, const QList<Book> &books, int type);
    static void recordStamps(const QList<Book> &books, int type);
    // Why the last server load failed, in the display language (the server's message, else "Load
    // Error!"); empty once a load succeeded.
    const QString &lastFailure() const { return lastFailure_; }

    // The order of the book lists: shown before hidden, then by "sort" (books without one
    // last), then by creation time; a stable order, so equal books keep their places.
    static QList<Book> sortBookList(QList<Book> books);

private:
    static void saveNewBookList(
        Database *db, const QString &userId, const QList<Book> &books, int type);
    static void checkCurrentBookChange(const QList<Book> &books);
    void tellView(const std::optional<QList<Book>> &books, bool done) const;

    UserSession &session_;
    BookListView *view_;
    Database *db_;
    QString lastFailure_;
};
