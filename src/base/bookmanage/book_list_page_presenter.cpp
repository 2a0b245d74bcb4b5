/*
 * Drives the book list page for one list type. Loading belongs to `lists_`, whose holders the
 * queries here read and `addCopied` writes. `tap` decides from the tapped book and the session,
 * and starts the follow-up work only after a switch. Copying takes two calls: `copy` stores the
 * server's book, then `addCopied` shows it.
 */
#include "base/bookmanage/book_list_page_presenter.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_tile_rules.h"
#include "base/budget/home_budget_entry.h"
#include "base/category/manage_presenter.h"
#include "base/database/book_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/book_api.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>

namespace {

// Works on its own arguments and not on the presenter, so it can resume after the presenter is
// gone; a `db` that is not null must stay valid until the end.
QCoro::Task<std::optional<Book>> copyOnServer(AskedBy asker, qint64 bookId, Database *db)
{
    const ApiResult<Book> result = co_await BookAPI::copy(asker.userId(), bookId);
    // `mayStore` is asked after the wait because the signed-in user may have changed meanwhile; a
    // refusal leaves the database untouched.
    if (!result.isSuccess() || !result.data || !asker.mayStore("book copy"))
        co_return std::nullopt;
    BookDao(db).insertOrReplace(*result.data);
    co_return *result.data;
}

} // namespace

BookListPagePresenter::BookListPagePresenter(
    int listType, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , listType_(listType)
    , session_(session)
    , db_(db)
    , switcher_([](const Book &book) { return BookManager::bookManager().switchBook(book); })
    , lists_(session, db)
{ }

bool BookListPagePresenter::showsActions() const
{
    return listType_ == 1 && session_.signedIn();
}

EmptyReason BookListPagePresenter::emptyReason() const
{
    // `loaded()` has to come first: without a list the optional is empty and must not be
    // dereferenced.
    return EmptyReason::of(state().get(), loaded() && !books().get()->isEmpty());
}

bool BookListPagePresenter::showsHiddenPlaceholder() const
{
    return listType_ == 0 && loaded() && emptyReason().kind == EmptyReason::Kind::NothingYet;
}

bool BookListPagePresenter::reloadsOn(std::optional<int> visibility) const
{
    return !visibility || *visibility == listType_;
}

bool BookListPagePresenter::isCurrent(const Book &book) const
{
    return book.bookId == session_.currentBookId();
}

QCoro::Task<> BookListPagePresenter::reload(bool force)
{
    return lists_.refresh(listType_, force);
}

BookListPagePresenter::TapOutcome BookListPagePresenter::tap(const Book &book)
{
    // Hidden is tested before current, so a current book that is hidden still gets the toast.
    if (!book.isVisible()) {
        toast(S::current().book_hide_can_not_select());
        return TapOutcome::Hidden;
    }
    if (isCurrent(book))
        return TapOutcome::Current;
    if (!switcher_(book))
        return TapOutcome::NotSwitched;
    const qint64 bookId = book.bookId;
    homeBudgetEnableProvider().set(enableBudgetEntry(session_, bookId));
    // One due type, 0 or 1, is enough to start the fetch, which is then asked for once with -1.
    if (ManagePresenter::needRefresh(bookId, 0) || ManagePresenter::needRefresh(bookId, 1)) {
        // Runs on after the page has closed; the presenter of the categories is not needed
        // once its task has started.
        whenDone(ManagePresenter(db_, session_.userId(), session_).refresh(bookId, -1),
            QCoreApplication::instance(), [](const RefreshedCategories &) {});
    }
    return TapOutcome::Switched;
}

QCoro::Task<std::optional<Book>> BookListPagePresenter::copy(qint64 bookId) const
{
    return copyOnServer(session_.asker(), bookId, db_);
}

void BookListPagePresenter::addCopied(const Book &book)
{
    // Before the first list nothing is shown: the stored copy comes with that list.
    std::optional<QList<Book>> list = books().get();
    if (!list)
        return;
    list->append(book);
    // `list` is a copy, so the added book reaches the page only by being set back.
    books().set(std::move(list));
}

BookGridShape BookListPagePresenter::gridShape(int bookCount, QSizeF window)
{
    return bookGridShape(bookCount, window, phoneColumns());
}

int BookListPagePresenter::phoneColumns()
{
    const qint64 stored = KV::getUserInt(QString::fromLatin1(kKeyColumns), 1);
    // A stored value other than 2 reads as one column: 3 gives 1.
    return stored == 2 ? 2 : 1;
}

void BookListPagePresenter::setPhoneColumns(int columns)
{
    if (columns == 1 || columns == 2)
        KV::saveUserInt(QString::fromLatin1(kKeyColumns), columns);
}
