#include "base/book/book_list_presenter.h"

#include "base/book/book_display_mode.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/book_api.h"
#include "base/presenter/load_ended.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

Database &databaseOf(Database *db)
{
    return db ? *db : DBProvider::instance().database();
}

// The stored books of `type` as conditions: the user's own rows (BookDao::kHolder), and the
// visibility unless -1.
Where bookScope(const QString &userId, int type)
{
    std::vector<std::string> conditions { BookDao::heldBy() };
    SqlArgs args { userId };
    if (type != -1) {
        conditions.emplace_back("visible=?");
        args.emplace_back(type);
    }
    return Where::sql(conditions, args);
}

// The per-user setting of the books that a list of one visibility dropped and no whole list has
// told about since (a JSON array of ids).
constexpr auto kUnconfirmedKey = "book_list_unconfirmed";

QList<qint64> sortedIds(const QSet<qint64> &ids)
{
    QList<qint64> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QSet<qint64> storedUnconfirmed(const QString &key)
{
    QSet<qint64> ids;
    try {
        const std::optional<QString> text = KV::getString(key);
        const Json list = text ? Json::parse(text->toStdString(), nullptr, false) : Json();
        if (list.is_array()) {
            for (const Json &id : list) {
                if (id.is_number_integer())
                    ids.insert(id.get<qint64>());
            }
        }
    } catch (const KvTypeError &e) {
        qWarning() << "=====book list: unreadable books to confirm:" << e.what();
    }
    return ids;
}

// Adds `ids` to the books of `userId` that a whole list must tell about; gives them all.
QList<qint64> rememberUnconfirmed(const QString &userId, const QSet<qint64> &ids)
{
    if (userId.isEmpty())
        return {};
    const QString key = KV::userKey(QString::fromLatin1(kUnconfirmedKey), userId);
    QSet<qint64> all = storedUnconfirmed(key);
    if (all.contains(ids))
        return sortedIds(all);
    all.unite(ids);
    Json list = Json::array();
    const QList<qint64> sorted = sortedIds(all);
    for (const qint64 id : sorted)
        list.push_back(id);
    KV::setString(key, QString::fromStdString(list.dump()));
    return sorted;
}

// The books of `userId` that a whole list must tell about, forgotten as a whole list tells now.
QSet<qint64> takeUnconfirmed(const QString &userId)
{
    if (userId.isEmpty())
        return {};
    const QString key = KV::userKey(QString::fromLatin1(kUnconfirmedKey), userId);
    const QSet<qint64> ids = storedUnconfirmed(key);
    if (KV::containsKey(key))
        KV::remove(key);
    return ids;
}

bool stampDue(int type)
{
    return isExpired(BookListPresenter::refreshKey(type), BookListPresenter::kRefreshIntervalMs);
}

} // namespace

BookListPresenter::BookListPresenter(UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , db_(db)
{ }

QString BookListPresenter::refreshKey(int type)
{
    return QStringLiteral("book_refresh_") + QString::number(type);
}

bool BookListPresenter::needRefresh(const QList<Book> &books, int type)
{
    if (books.isEmpty())
        return true;
    if (type == -1)
        return stampDue(1) || stampDue(0);
    return stampDue(type);
}

QList<Book> BookListPresenter::loadFromDB(int type) const
{
    // The table's order puts books without "sort" first; the lists show them last.
    return sortBookList(BookDao(&databaseOf(db_)).listBooks(session_.userId(), type));
}

QCoro::Task<> BookListPresenter::refresh(int type, bool force)
{
    using Answer = ApiResult<QList<Book>>;
    if (!force) {
        bool due = false;
        loader_.load<Answer>({ .local = [this, type, &due] {
            const QList<Book> stored = loadFromDB(type);
            due = needRefresh(stored, type);
            books.set(stored);
        } });
        if (loader_.state.get().hasFailed() || !due)
            return loadEnded(loader_);
    }
    if (!session_.signedIn())
        return loadEnded(loader_);
    // The scope that the answer replaces is the asker's, fixed now: after a sign-out or a change
    // of user the answer is dropped, so it never deletes another user's books or switches his
    // current book.
    const AskedBy asker = session_.asker();
    loader_.load<Answer>({
        // A load that is not forced is the page's own (its opening, a list grown old): a
        // background refresh, whose failure the user is not told of again and again.
        .remote =
            [userId = asker.userId(), type, background = !force] {
                return asBackgroundRefresh([&] { return BookAPI::list(userId, type); }, background);
            },
        .showRemote =
            [this, asker, type](const Answer &answer) {
                StoredBooks stored;
                const QList<Book> list = storeAnswer(
                    db_, asker.userId(), answer.data.value_or(QList<Book>()), type, &stored);
                books.set(list);
                checkCurrentBookChange(list);
                // A book this list no longer holds may have moved to the other list (hidden or
                // shown elsewhere) or be gone: the whole list tells, and the books shown follow.
                if (!stored.unconfirmed.isEmpty()) {
                    whenDone(confirmWholeList(db_, asker), this, [this, type](bool confirmed) {
                        if (confirmed)
                            books.set(loadFromDB(type));
                    });
                }
            },
        .askedBy = asker,
        .askedByWhat = "book list",
    });
    return loadEnded(loader_);
}

QCoro::Task<std::optional<QList<Book>>> BookListPresenter::loadFromAPI(int type)
{
    Database *db = db_;
    // As in `refresh`: the answer is the asker's, dropped once he is no longer signed in.
    const AskedBy asker = session_.asker();
    const ApiResult<QList<Book>> answer = co_await BookAPI::list(asker.userId(), type);
    if (!answer.isSuccess() || !asker.mayStore("book list"))
        co_return std::nullopt;
    StoredBooks stored;
    QList<Book> books
        = storeAnswer(db, asker.userId(), answer.data.value_or(QList<Book>()), type, &stored);
    checkCurrentBookChange(books);
    if (!stored.unconfirmed.isEmpty() && co_await confirmWholeList(db, asker))
        books = sortBookList(BookDao(&databaseOf(db)).listBooks(asker.userId(), type));
    co_return books;
}

QCoro::Task<bool> BookListPresenter::confirmWholeList(Database *db, AskedBy asker)
{
    const QString userId = asker.userId();
    if (!asker.maySend("whole book list"))
        co_return false;
    const ApiResult<QList<Book>> answer
        = co_await asBackgroundRefresh([&] { return BookAPI::list(userId, -1); });
    // Unanswered, the books the partial list dropped wait for the next whole list stored.
    if (!answer.isSuccess() || !answer.data || !asker.mayStore("whole book list"))
        co_return false;
    checkCurrentBookChange(storeAnswer(db, userId, *answer.data, -1));
    co_return true;
}

QList<Book> BookListPresenter::storeAnswer(
    Database *db, const QString &userId, QList<Book> books, int type, StoredBooks *stored)
{
    const StoredBooks result = saveNewBookList(db, userId, books, type);
    if (stored)
        *stored = result;
    return sortBookList(std::move(books));
}

void BookListPresenter::saveNewBookList(const QList<Book> &books, int type) const
{
    saveNewBookList(db_, session_.userId(), books, type);
}

BookListPresenter::StoredBooks BookListPresenter::saveNewBookList(
    Database *db, const QString &userId, const QList<Book> &books, int type)
{
    const StoredBooks stored = storeBookList(db, userId, books, type);
    recordStamps(books, type);
    announceForgotten(stored);
    return stored;
}

BookListPresenter::StoredBooks BookListPresenter::storeBookList(
    Database *db, const QString &userId, const QList<Book> &books, int type)
{
    Database &database = databaseOf(db);
    BookDao bookDao(&database);
    BookMemberDao memberDao(&database);
    Transaction tx(database);
    const Where scope = bookScope(userId, type);
    QSet<qint64> before;
    for (const Json &row : bookDao.listColumns({ "bookid" }, scope)) {
        if (row["bookid"].is_number_integer())
            before.insert(row["bookid"].get<qint64>());
    }
    bookDao.deleteAll(scope);
    bookDao.saveAll(books);
    for (const Book &book : books) {
        if (book.members && !book.members->isEmpty())
            memberDao.saveAll(*book.members, book.bookId);
        before.remove(book.bookId);
    }
    // The initial book is every user's and never goes.
    before.remove(-1);
    StoredBooks stored;
    if (type != -1) {
        stored.unconfirmed = rememberUnconfirmed(userId, before);
    } else if (!books.isEmpty()) {
        // The whole list no longer holds them, nor those an earlier list of one visibility
        // dropped: deleted or left elsewhere, they go as when he deletes or leaves them here
        // (an empty list, which every user's initial book keeps from being, is no ground to
        // forget anything).
        for (const qint64 bookId : takeUnconfirmed(userId)) {
            if (!std::any_of(books.begin(), books.end(),
                    [bookId](const Book &book) { return book.bookId == bookId; }))
                before.insert(bookId);
        }
        stored.forgotten = sortedIds(before);
        for (const qint64 bookId : std::as_const(stored.forgotten))
            BookManageService::forgetLeftBook(userId, bookId, &database);
        // His bills of any other book he does not hold here, also one he never held (a server's
        // answer stored them there after a merge elsewhere moved them), go as a left book's do:
        // his changes would wait for good, never pushed to a book he does not hold, and what is
        // synchronised stays only for another user here who holds the book.
        for (const qint64 bookId : BillDao(&database).booksNotHeldWithBillsOf(userId)) {
            if (!stored.forgotten.contains(bookId))
                BookManageService::forgetLeftBook(userId, bookId, &database);
        }
    }
    tx.commit();
    return stored;
}

void BookListPresenter::announceForgotten(const StoredBooks &stored)
{
    // A page of a forgotten book (its settings) closes.
    for (const qint64 bookId : stored.forgotten)
        BookEvents::sendDeleted(bookId);
}

void BookListPresenter::recordStamps(const QList<Book> &books, int type)
{
    // An empty list records nothing, so the next refresh asks again.
    if (books.isEmpty())
        return;
    if (type == -1) {
        recordExpire(refreshKey(1));
        recordExpire(refreshKey(0));
    } else {
        recordExpire(refreshKey(type));
    }
}

QList<Book> BookListPresenter::sortBookList(QList<Book> books)
{
    std::stable_sort(books.begin(), books.end(), [](const Book &a, const Book &b) {
        if (a.visible != b.visible)
            return a.visible > b.visible;
        if (a.sort.has_value() != b.sort.has_value())
            return a.sort.has_value();
        if (a.sort && *a.sort != *b.sort)
            return *a.sort < *b.sort;
        return a.createtimeInSec < b.createtimeInSec;
    });
    return books;
}

void BookListPresenter::checkCurrentBookChange(const QList<Book> &books)
{
    BookManager &manager = BookManager::bookManager();
    const Book before = manager.currentBook();
    const auto found = std::find_if(books.begin(), books.end(),
        [&before](const Book &book) { return book.bookId == before.bookId; });
    if (found == books.end()) {
        manager.switch2Default();
        return;
    }
    manager.updateCurrentBook(*found);
    if (before.name != found->name || before.cover != found->cover)
        BookEvents::sendSubmitted(before);
    else if (!BookDisplayMode::sameRange(before.config, found->config))
        EventBus::eventBus().sendEvent(kEventBookRangeChanged);
}
