/*
 * Holds the current book in memory and picks it again from the database when needed. The stored
 * choice is just an id in the user's settings; the record is looked up by that id and the user on
 * first use or whenever `init` runs. A switch replaces the copy in memory, then the stored id,
 * then sends its event, while the update methods touch the copy alone. Code that deletes or hides
 * a book must change its stored row first, since the fallback is found by reading the rows again.
 */
#include "base/book/book_manager.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/database/book_dao.h"
#include "base/database/db_error.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/toast.h"

#include <QDebug>
#include <QVariantList>

BookManager &BookManager::bookManager()
{
    static BookManager instance;
    return instance;
}

void BookManager::install(AccountManager &accounts)
{
    // `init` sends no event, so a reload through this callback changes the current book silently.
    accounts.setCurrentBookReloader([] { bookManager().init(); });
}

const UserSession &BookManager::session() const
{
    if (!session_)
        qFatal("BookManager: no session was given (setSession)");
    return *session_;
}

Book BookManager::newDefaultBook(const QString &userId) const
{
    return Book::newDefaultBook(userId, ServerHostConfig::getResUrl(QString()));
}

Book BookManager::getDefaultBook()
{
    const QString userId = session().storedUserId();
    qint64 storedId = -1;
    try {
        storedId = KV::getUserInt(QLatin1String(kKeyCurrentBookId), -1);
    } catch (const KvTypeError &e) {
        // Not a book id: no choice stored, the default book is current.
        qWarning() << "=====stored current book is not an id:" << e.what();
    }
    try {
        BookDao books(db_);
        const std::optional<Book> book = books.findByUserAndId(storedId, userId);
        // A hidden book cannot be chosen: hiding the current book leaves it.
        if (book && book->canUser(userId) && book->isVisible())
            return *book;
        // Else his default book as the service listed it (his name, cover and month start),
        // as when it is the stored choice.
        if (storedId != -1) {
            // Skipped for -1, because the lookup above has already tried that row. Example: choice
            // 7 is hidden, so the row of -1 is given, even if that one is hidden too.
            const std::optional<Book> initial = books.findByUserAndId(-1, userId);
            if (initial && initial->canUser(userId))
                return *initial;
        }
    } catch (const DbError &e) {
        qWarning() << "=====BookManager: cannot read the stored book" << storedId << e.what();
    }
    return newDefaultBook(userId);
}

Book BookManager::initialBook()
{
    const QString userId = session().storedUserId();
    try {
        if (const std::optional<Book> initial = BookDao(db_).findByUserAndId(-1, userId))
            return *initial;
    } catch (const DbError &e) {
        qWarning() << "=====BookManager: cannot read the initial book" << e.what();
    }
    return newDefaultBook(userId);
}

QString BookManager::userId() const
{
    return session().storedUserId();
}

void BookManager::init()
{
    // Signed out, neither the settings nor the database is read.
    currentBook_ = session().signedIn() ? getDefaultBook() : newDefaultBook(session().userId());
    qDebug() << "=====BookManager: current book" << currentBook_->bookId;
}

void BookManager::ensureInit()
{
    if (!currentBook_)
        init();
}

// The reference is to the member itself, so a later switch or update changes what it shows; copy
// the book to keep the old values.
const Book &BookManager::currentBook()
{
    ensureInit();
    return *currentBook_;
}

qint64 BookManager::getCurrentBookId()
{
    return currentBook().bookId;
}

bool BookManager::switchBook(const Book &book, bool showToast)
{
    if (!session().signedIn())
        return false;
    // A newer copy of the same book is refused here and has to go through `updateCurrentBook`.
    if (book.bookId == getCurrentBookId())
        return false;
    currentBook_ = book;
    KV::saveUserInt(QLatin1String(kKeyCurrentBookId), book.bookId);
    EventBus::eventBus().sendEvent(kEventBookSwitch);
    if (showToast)
        toast(S::current().book_switch_done());
    return true;
}

void BookManager::switch2Default()
{
    switchBook(getDefaultBook(), false);
}

bool BookManager::updateCurrentBook(const Book &book)
{
    if (!session().signedIn() || book.bookId != getCurrentBookId())
        return false;
    currentBook_ = book;
    return true;
}

bool BookManager::updateCurrentBookConfig(qint64 bookId, const std::optional<BookConfig> &config)
{
    if (bookId != getCurrentBookId())
        return false;
    // `getCurrentBookId` above has filled `currentBook_`, so it can be dereferenced. The config is
    // changed in memory only.
    currentBook_->config = config;
    return true;
}

bool BookManager::deleteBook(qint64 bookId)
{
    if (!session().signedIn())
        return false;
    // With 7 current and its row gone, the lookup falls back to -1 and the switch goes through.
    // Were the row still there and visible, 7 would be found again and `switchBook` would refuse
    // it as unchanged. The switch comes before the delete event, so listeners to that event
    // already see the new current book.
    if (bookId == getCurrentBookId())
        switch2Default();
    dropPullState(session().userId(), bookId);
    BookEvents::sendDeleted(bookId);
    EventBus::eventBus().sendEvent(kEventBookRefreshLocal);
    return true;
}

bool BookManager::hideBook(qint64 bookId)
{
    if (!session().signedIn())
        return false;
    // Relies on the hidden state being stored already, as `toggleVisible` does.
    if (bookId == getCurrentBookId())
        switch2Default();
    return true;
}

void BookManager::dropPullState(const QString &userId, qint64 bookId)
{
    // Without a remover set, the pull state stays as it is.
    if (syncBookRemover_)
        syncBookRemover_(userId, bookId);
}

void BookManager::setSyncBookRemover(std::function<void(const QString &, qint64)> remover)
{
    syncBookRemover_ = std::move(remover);
}
