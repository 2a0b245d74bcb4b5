#include "gui/shell/book_pages.h"

#include "base/book/book_page_args.h"
#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/links/page_targets.h"
#include "gui/book/book_detail_page.h"
#include "gui/book/book_submit_page.h"
#include "gui/book/clear_book_page.h"
#include "gui/bookmanage/book_invite_code_sheet.h"
#include "gui/bookmanage/book_list_page.h"
#include "gui/bookmanage/join_book_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

#include <memory>

namespace {

// The book the editor opens with: null inside for a new book, none for malformed arguments or a
// book that is gone.
std::optional<std::shared_ptr<Book>> bookToEdit(const BookSubmitArgs &submit)
{
    if (!submit.editBook)
        return std::shared_ptr<Book>();
    std::shared_ptr<Book> book = BookSubmitPresenter::bookToEdit(*submit.editBook);
    if (!book)
        return std::nullopt;
    return book;
}

} // namespace

void registerBookPages()
{
    // The book editor: a dialog on the desktop layout, else a page.
    PageCatalog::registerOpener<BookSubmitArgs>(
        [](const BookSubmitArgs &args) {
            if (std::optional<std::shared_ptr<Book>> book = bookToEdit(args))
                BookSubmitPage::show(Navigator::root(), std::move(*book), UserSession::app());
        },
        [](const BookSubmitArgs &args) -> QWidget * {
            std::optional<std::shared_ptr<Book>> book = bookToEdit(args);
            return book ? new BookSubmitPage(std::move(*book), UserSession::app()) : nullptr;
        });
    PageCatalog::registerOpener<BookListPageArgs>(
        [](const BookListPageArgs &) {
            BookListPage::start(Navigator::root(), UserSession::app());
        },
        [](const BookListPageArgs &) -> QWidget * { return new BookListPage(UserSession::app()); });
    PageCatalog::registerOpener<JoinBookPageArgs>(
        [](const JoinBookPageArgs &) { JoinBookPage::show(Navigator::root(), UserSession::app()); },
        [](const JoinBookPageArgs &) -> QWidget * { return new JoinBookPage(UserSession::app()); });
    PageCatalog::registerSheet<BookInviteCodeSheetArgs>(
        [](const BookInviteCodeSheetArgs &args) -> QWidget * {
            return new BookInviteCodeSheet(args.bookId, UserSession::app());
        });

    // A book's settings page (the "more" of a book tile): a dialog on the desktop layout; a book
    // that is gone opens nothing.
    PageCatalog::registerOpener<BookDetailPageArgs>(
        [](const BookDetailPageArgs &args) {
            if (std::shared_ptr<Book> book = BookSubmitPresenter::bookToEdit(args.bookId))
                BookDetailPage::show(Navigator::root(), std::move(book), UserSession::app());
        },
        [](const BookDetailPageArgs &args) -> QWidget * {
            std::shared_ptr<Book> book = BookSubmitPresenter::bookToEdit(args.bookId);
            return book ? new BookDetailPage(std::move(book), UserSession::app()) : nullptr;
        });
    // Clearing days of a book; the link "open_clear" opens it without a book.
    PageCatalog::registerPage<ClearBookPageArgs>([](const ClearBookPageArgs &args) -> QWidget * {
        std::optional<Book> book;
        if (args.bookId) {
            std::shared_ptr<Book> found = BookSubmitPresenter::bookToEdit(*args.bookId);
            if (!found)
                return nullptr;
            book = *found;
        }
        return new ClearBookPage(book, UserSession::app());
    });
}
