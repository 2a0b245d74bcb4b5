#include "base/book/book_manage_service.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/database.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/transaction.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/book_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/date_utils.h"

#include <QDebug>
#include <QSet>
#include <QTime>

QCoro::Task<ApiResult<QList<BookMember>>> BookManageService::loadMembers(
    UserSession &session, QString userId, qint64 bookId, Database *db)
{
    const AskedBy asker = session.askerFor(userId);
    ApiResult<QList<BookMember>> result = co_await BookAPI::members(userId, bookId);
    if (!result.isSuccess() || !result.data)
        co_return result;
    // Another user's members are neither stored nor shown.
    if (!asker.mayStore("book members"))
        co_return ApiResult<QList<BookMember>>::failure();
    try {
        BookMemberDao(db).saveAll(*result.data, bookId);
    } catch (const std::exception &e) {
        qWarning() << "BookManageService: members of book" << bookId << "not stored:" << e.what();
    }
    co_return result;
}

bool BookManageService::removeFirstMember(QList<BookMember> &members, const QString &memberId)
{
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members[i].id == memberId) {
            members.removeAt(i);
            return true;
        }
    }
    return false;
}

QCoro::Task<bool> BookManageService::removeMember(
    UserSession &session, QString userId, Book book, QString memberId, Database *db)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("book member removal"))
        co_return false;
    QCoro::Task<ApiResult<void>> remove = sentFor(RequestUser::of(userId),
        [&] { return BookAPI::removeMember(userId, book.bookId, memberId); });
    const ApiResult<void> result = co_await std::move(remove);
    if (!result.isSuccess() || !asker.mayStore("book member removal"))
        co_return false;
    if (book.isOwner(userId))
        co_return true;
    const bool wasCurrent = BookManager::bookManager().getCurrentBookId() == book.bookId;
    forgetLeftBook(userId, book.bookId, db);
    BookManager::bookManager().deleteBook(book.bookId);
    if (wasCurrent)
        EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    co_return true;
}

namespace {

void storeVisibility(Book &book, int visible, Database *db)
{
    book.visible = visible;
    BookDao(db).insertOrReplace(book);
}

// The books whose visibility request is under way. The server flips the visibility itself, so
// a second flip sent before the first was answered could leave the server and this device
// apart (the first refused and put back here, the second taken there).
QSet<qint64> &visibilityUnderWay()
{
    static QSet<qint64> books;
    return books;
}

// Marks `bookId` as under way while it lives.
class VisibilityUnderWay
{
public:
    explicit VisibilityUnderWay(qint64 bookId)
        : bookId_(bookId)
    {
        visibilityUnderWay().insert(bookId_);
    }
    ~VisibilityUnderWay() { visibilityUnderWay().remove(bookId_); }
    VisibilityUnderWay(const VisibilityUnderWay &) = delete;
    VisibilityUnderWay &operator=(const VisibilityUnderWay &) = delete;

private:
    qint64 bookId_;
};

} // namespace

QCoro::Task<bool> BookManageService::toggleVisible(
    UserSession &session, QString userId, std::shared_ptr<Book> book, Database *db)
{
    if (!book || book->bookId == -1)
        co_return false;
    if (visibilityUnderWay().contains(book->bookId)) {
        qInfo() << "BookManageService: visibility of book" << book->bookId
                << "is being changed already: tap ignored";
        co_return false;
    }
    // The flip is stored before the request: only for the user who asked, while he is signed in.
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("book visibility"))
        co_return false;
    const VisibilityUnderWay underWay(book->bookId);
    const int before = book->visible;
    storeVisibility(*book, before == 1 ? 0 : 1, db);
    if (!book->isVisible())
        BookManager::bookManager().hideBook(book->bookId);
    EventBus::eventBus().sendEvent(kEventBookRefreshLocal);
    QCoro::Task<ApiResult<void>> change = sentFor(
        RequestUser::of(userId), [&] { return BookAPI::changeVisible(userId, book->bookId); });
    const ApiResult<void> result = co_await std::move(change);
    if (result.isSuccess())
        co_return true;
    // The server keeps its value: so does the device (the same user's).
    if (!asker.mayStore("book visibility"))
        co_return false;
    storeVisibility(*book, before, db);
    EventBus::eventBus().sendEvent(kEventBookRefreshLocal);
    co_return false;
}

BookManageService::ClearRange BookManageService::clearRange(const QDate &first, const QDate &last)
{
    const QTime noon(12, 0);
    return { getStartOfDay(secondsOf(QDateTime(first, noon))),
        getEndOfDay(secondsOf(QDateTime(last, noon))) };
}

QCoro::Task<bool> BookManageService::clearBook(UserSession &session, QString userId,
    std::optional<Book> book, QDate first, QDate last, Database *db)
{
    const qint64 bookId = book ? book->bookId : -1;
    const ClearRange range = clearRange(first, last);
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("book clearing"))
        co_return false;
    QCoro::Task<ApiResult<void>> clear = sentFor(RequestUser::of(userId),
        [&] { return BookAPI::clearBook(userId, bookId, range.start, range.end); });
    const ApiResult<void> result = co_await std::move(clear);
    if (!result.isSuccess() || !asker.mayStore("book clearing"))
        co_return false;
    clearLocalBills(userId, bookId, range, db);
    EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    try {
        UserLogDao(db).insertLog(
            UserLog::newClearBookLog(book ? &*book : nullptr, range.start, range.end, userId));
    } catch (const std::exception &e) {
        qWarning() << "BookManageService: clearing log not stored:" << e.what();
    }
    co_return true;
}

int BookManageService::clearLocalBills(
    const QString &userId, qint64 bookId, ClearRange range, Database *db)
{
    BillDao bills(db);
    Transaction tx(bills.database());
    // The server deleted up to and including `end`; the local delete's bound is exclusive.
    const int deleted = bills.clearBook(userId, bookId, range.start, range.end + 1);
    // Of the default book only the user's went, as of its bills.
    PullKeptBillDao(&bills.database())
        .forgetBookSpan(bookId, range.start, range.end + 1,
            bookId == -1 ? std::optional<QString>(userId) : std::nullopt);
    tx.commit();
    return deleted;
}

QCoro::Task<bool> BookManageService::mergeBook(UserSession &session, QString userId,
    qint64 sourceId, qint64 targetId, MergeHooks hooks, Database *db)
{
    const AskedBy asker = session.askerFor(userId);
    // Nothing is pushed for a merge its user can no longer send.
    if (!asker.maySend("book merge"))
        co_return false;
    const RequestUser sender = RequestUser::of(userId);
    if (hooks.push)
        co_await hooks.push();
    // The merge is the asker's: once he has signed out or another user signed in during the
    // push it is not sent, and never under another user's sign-in.
    if (!asker.mayStore("book merge push"))
        co_return false;
    QCoro::Task<ApiResult<void>> merge
        = sentFor(sender, [&] { return BookAPI::migrateBook(userId, sourceId, targetId); });
    const ApiResult<void> result = co_await std::move(merge);
    if (!result.isSuccess() || !asker.mayStore("book merge"))
        co_return false;
    {
        BillDao bills(db);
        Transaction tx(bills.database());
        bills.clearSyncedBills(userId, sourceId);
        // The service moved the kept bills too: what was kept of them names the source.
        PullKeptBillDao(&bills.database())
            .forgetBook(sourceId, sourceId == -1 ? std::optional<QString>(userId) : std::nullopt);
        tx.commit();
    }
    if (hooks.refreshCategories)
        hooks.refreshCategories(targetId);
    if (hooks.startSync)
        hooks.startSync();
    co_return true;
}

QCoro::Task<bool> BookManageService::deleteBook(
    UserSession &session, QString userId, qint64 bookId, Database *db)
{
    if (bookId == -1)
        co_return false;
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("book deletion"))
        co_return false;
    QCoro::Task<ApiResult<void>> remove
        = sentFor(RequestUser::of(userId), [&] { return BookAPI::deleteBook(userId, bookId); });
    const ApiResult<void> result = co_await std::move(remove);
    if (!result.isSuccess() || !asker.mayStore("book deletion"))
        co_return false;
    forgetBook(bookId, db);
    BookManager::bookManager().deleteBook(bookId);
    co_return true;
}

QStringList BookManageService::keepersOf(qint64 bookId, const QString &userId, Database *db)
{
    // A user of this device (his initial book, -1, is stored: every signed-in user's book list
    // holds it) who holds his own row of the book. Owning the book or being named among its
    // member rows is not enough: those rows are what one holder's list said, and a user whose
    // list does not hold the book here would never pull it nor forget it.
    QStringList keepers;
    for (const Json &row : BookDao(db).database().query("SELECT DISTINCT c.id AS id FROM (SELECT "
                 + std::string(BookDao::kHolder)
                 + " AS id FROM user_book2 WHERE bookid=?) c WHERE c.id IS NOT NULL AND"
                   " c.id!='' AND c.id!=? AND EXISTS (SELECT 1 FROM user_book2 b WHERE"
                   " b.bookid=-1 AND b.userid=c.id) ORDER BY c.id",
             { bookId, userId })) {
        if (row["id"].is_string())
            keepers.append(QString::fromStdString(row["id"].get<std::string>()));
    }
    return keepers;
}

void BookManageService::forgetLeftBook(const QString &userId, qint64 bookId, Database *db)
{
    if (bookId == -1)
        return;
    BookDao books(db);
    Database &database = books.database();
    QStringList keepers;
    int dropped = 0;
    {
        Transaction tx(database);
        keepers = keepersOf(bookId, userId, db);
        if (keepers.isEmpty()) {
            forgetBook(bookId, db);
        } else {
            // The leaver's changes waiting to be pushed can no longer reach the book. A bill
            // the service already holds stays there for the others, as it was before the
            // change: its row goes, and their pull of the book starts again from the beginning
            // (below), which brings the service's copy back.
            dropped = BillDao(db).deleteAll(Where::sql(
                { "bookid=?", "userid=?", "status!=?" }, { bookId, userId, Bill::kStatusSynced }));
            books.deleteHeldRow(bookId, userId);
            BookMemberDao(db).deleteAll(Where::equals({ "bookid", "id" }, { bookId, userId }));
            PullKeptBillDao(db).forgetBook(bookId, userId);
        }
        tx.commit();
    }
    BookManager &manager = BookManager::bookManager();
    manager.dropPullState(userId, bookId);
    if (dropped > 0) {
        for (const QString &keeper : std::as_const(keepers))
            manager.dropPullState(keeper, bookId);
    }
}

void BookManageService::forgetBook(qint64 bookId, Database *db)
{
    // The default book holds the bills of every user of this device: it is never forgotten.
    if (bookId == -1)
        return;
    BookDao books(db);
    Transaction tx(books.database());
    // Every holder's row: the book is gone for all its members.
    books.deleteById(bookId);
    BillDao(db).deleteBookBills(bookId);
    BookMemberDao(db).deleteAll(Where::equals({ "bookid" }, { bookId }));
    PullKeptBillDao(db).forgetBook(bookId);
    tx.commit();
}
