#pragma once

#include "base/records/book.h"

#include <QString>

#include <functional>
#include <optional>

class AccountManager;
class Database;
class UserSession;

// The current book: the book new bills go into and whose bills the main views show. One
// instance lives for the whole run (`bookManager()`).
//
// The signed-in user's last choice is kept per user in the setting "key_current_bookid" and
// restored by `init` (at start, after sign-in and after sign-out; `install` makes the user
// manager call it). Who is signed in is read from the session given to `setSession`. A stored book
// that no longer exists, that the user may no longer use, or that is hidden gives the default book
// (id -1): the user's stored row of it when the service listed it (with the name, cover and
// settings he gave it), else the local default book. There is always a current book once `init` has
// run; the readers run it on first use.
//
// A switch is announced with "book.switch"; a deleted book with "book.delete" (payload: a list
// holding the id) and "book_refresh_local". Database errors while choosing the book are logged
// and give the default book, so that sign-in and sign-out always complete.
class BookManager
{
public:
    static constexpr auto kKeyCurrentBookId = "key_current_bookid";

    static BookManager &bookManager();
    // Makes `accounts` reload the current book after every sign-in and sign-out.
    static void install(AccountManager &accounts);
    // The session whose signed-in user the books are chosen for (it outlives the run): start-up
    // gives the application's. Choosing a book before a session was given is a programming
    // error (the process ends).
    void setSession(const UserSession &session) { session_ = &session; }

    // Chooses the current book: the default book while signed out, else the user's stored
    // choice (see above). Sends no event.
    void init();
    // Makes `book` current, stores the choice, sends "book.switch" and (with `showToast`) shows
    // "Book switched". False, changing nothing, while signed out or when `book` is current.
    bool switchBook(const Book &book, bool showToast = true);
    // Switches (without toast) to the stored choice when still usable, else the default book.
    void switch2Default();
    // Replaces the current book with a fresher copy of it (new name, cover, members). False,
    // changing nothing, while signed out or for another book.
    bool updateCurrentBook(const Book &book);
    // Replaces the display configuration of the current book, signed in or not (the display
    // mode chosen in the month chooser). False, changing nothing, for another book.
    bool updateCurrentBookConfig(qint64 bookId, const std::optional<BookConfig> &config);

    const Book &currentBook();
    qint64 getCurrentBookId();
    // The signed-in user's own initial book (-1) as stored from his book list, else a new
    // default one: every user of the device has an initial book of that id.
    Book initialBook();
    // The id of the user the books are chosen for ("" while signed out).
    QString userId() const;

    // After a book was deleted on the server and from the database: leaves it when current,
    // drops its pull state in the synchroniser, then sends "book.delete" and
    // "book_refresh_local". False, changing nothing, while signed out.
    bool deleteBook(qint64 bookId);
    // After a book was stored as hidden: leaves it when current. False while signed out.
    bool hideBook(qint64 bookId);

    // Drops the synchroniser's pull state of the book for `userId` (signed in or not), so his
    // next pull brings the book from its beginning; nothing before the synchroniser exists.
    void dropPullState(const QString &userId, qint64 bookId);
    // The synchroniser's "forget this book's pull state of this user", installed when it
    // exists.
    void setSyncBookRemover(std::function<void(const QString &userId, qint64 bookId)> remover);
    // The database the manager reads (null: the application's). For tests.
    void setDatabase(Database *db) { db_ = db; }

private:
    BookManager() = default;
    Book getDefaultBook();
    Book newDefaultBook(const QString &userId) const;
    void ensureInit();
    const UserSession &session() const;

    std::optional<Book> currentBook_;
    std::function<void(const QString &, qint64)> syncBookRemover_;
    Database *db_ = nullptr;
    const UserSession *session_ = nullptr;
};
