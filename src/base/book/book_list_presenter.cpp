#include "base/book/book_list_presenter.h"

#include "base/book/book_display_mode.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/book_api.h"
#include "base/presenter/load_ended.h"

#include <algorithm>

namespace {

Database &databaseOf(Database *db)
{
    return db ? *db : DBProvider::instance().database();
}

// The stored books of `type` as conditions: owner or member, and the visibility unless -1.
Where bookScope(const QString &userId, int type)
{
    std::vector<std::string> conditions { "(userid=? OR memberid=?)" };
    SqlArgs args { userId, userId };
    if (type != -1) {
        conditions.emplace_back("visible=?");
        args.emplace_back(type);
    }
    return Where::sql(conditions, args);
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
            [this, userId = asker.userId(), type](const Answer &answer) {
                const QList<Book> list
                    = storeAnswer(db_, userId, answer.data.value_or(QList<Book>()), type);
                books.set(list);
                checkCurrentBookChange(list);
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
    const QList<Book> books
        = storeAnswer(db, asker.userId(), answer.data.value_or(QList<Book>()), type);
    checkCurrentBookChange(books);
    co_return books;
}

QList<Book> BookListPresenter::storeAnswer(
    Database *db, const QString &userId, QList<Book> books, int type)
{
    saveNewBookList(db, userId, books, type);
    return sortBookList(std::move(books));
}

void BookListPresenter::saveNewBookList(const QList<Book> &books, int type) const
{
    saveNewBookList(db_, session_.userId(), books, type);
}

void BookListPresenter::saveNewBookList(
    Database *db, const QString &userId, const QList<Book> &books, int type)
{
    storeBookList(db, userId, books, type);
    recordStamps(books, type);
}

void BookListPresenter::storeBookList(
    Database *db, const QString &userId, const QList<Book> &books, int type)
{
    Database &database = databaseOf(db);
    BookDao bookDao(&database);
    BookMemberDao memberDao(&database);
    Transaction tx(database);
    bookDao.deleteAll(bookScope(userId, type));
    bookDao.saveAll(books);
    for (const Book &book : books) {
        if (book.members && !book.members->isEmpty())
            memberDao.saveAll(*book.members, book.bookId);
    }
    tx.commit();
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
