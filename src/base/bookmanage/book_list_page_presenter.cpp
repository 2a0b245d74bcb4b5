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
#include <QPointer>

namespace {

QCoro::Task<std::optional<Book>> copyOnServer(AskedBy asker, qint64 bookId, Database *db)
{
    const ApiResult<Book> result = co_await BookAPI::copy(asker.userId(), bookId);
    if (!result.isSuccess() || !result.data || !asker.mayStore("book copy"))
        co_return std::nullopt;
    BookDao(db).insertOrReplace(*result.data);
    co_return *result.data;
}

} // namespace

BookListPagePresenter::BookListPagePresenter(
    int listType, UserSession &session, Database *db, BookListView *view, QObject *parent)
    : QObject(parent)
    , listType_(listType)
    , session_(session)
    , db_(db)
    , loader_(session, view ? view : this, db)
    , switcher_([](const Book &book) { return BookManager::bookManager().switchBook(book); })
{ }

bool BookListPagePresenter::showsActions() const
{
    return listType_ == 1 && session_.signedIn();
}

EmptyReason BookListPagePresenter::emptyReason() const
{
    return EmptyReason::of(state.get(), !books.get().isEmpty());
}

bool BookListPagePresenter::showsHiddenPlaceholder() const
{
    return listType_ == 0 && loaded.get() && emptyReason().kind == EmptyReason::Kind::NothingYet;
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
    refreshing.set(true);
    state.set(LoadState::loading());
    QPointer<BookListPagePresenter> self(this);
    co_await loader_.refresh(listType_, force);
    if (!self)
        co_return;
    // A load that ended without a list (nobody signed in, forced) still ends the busy state.
    self->refreshing.set(false);
    if (self->state.get().isLoading())
        self->state.set(self->loaded.get() ? LoadState::loaded() : LoadState::idle());
}

void BookListPagePresenter::onGetList(const std::optional<QList<Book>> &list, bool done)
{
    if (list) {
        books.set(*list);
        loaded.set(true);
        if (!done)
            return;
        state.set(LoadState::loaded());
    } else {
        // The shown list stays; with nothing shown the failure says why.
        state.set(LoadState::failed(loader_.lastFailure()));
    }
    refreshing.set(false);
}

BookListPagePresenter::TapOutcome BookListPagePresenter::tap(const Book &book)
{
    if (!book.isVisible()) {
        toast(S::current().book_hide_can_not_select());
        return TapOutcome::Hidden;
    }
    if (isCurrent(book))
        return TapOutcome::Current;
    if (!switcher_(book))
        return TapOutcome::NotSwitched;
    const qint64 bookId = book.bookId;
    homeBudgetEnableProvider().set(enableBudgetEntry(bookId));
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
    books.update([&book](QList<Book> &list) { list.append(book); });
}

BookGridShape BookListPagePresenter::gridShape(int bookCount, QSizeF window)
{
    return bookGridShape(bookCount, window, phoneColumns());
}

int BookListPagePresenter::phoneColumns()
{
    const qint64 stored = KV::getUserInt(QString::fromLatin1(kKeyColumns), 1);
    return stored == 2 ? 2 : 1;
}

void BookListPagePresenter::setPhoneColumns(int columns)
{
    if (columns == 1 || columns == 2)
        KV::saveUserInt(QString::fromLatin1(kKeyColumns), columns);
}
