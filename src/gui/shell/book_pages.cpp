#include "gui/shell/book_pages.h"

#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "base/utils/page_args.h"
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
std::optional<std::shared_ptr<Book>> bookToEdit(const PageArgs &args)
{
    const std::optional<BookSubmitArgs> submit = BookSubmitArgs::fromArgs(args);
    if (!submit)
        return std::nullopt;
    if (!submit->editBook)
        return std::shared_ptr<Book>();
    std::shared_ptr<Book> book = BookSubmitPresenter::bookToEdit(*submit->editBook);
    if (!book)
        return std::nullopt;
    return book;
}

std::optional<qint64> bookIdOf(const QString &page, const PageArgs &args)
{
    PageArgsReader reader(page, args);
    const std::optional<qint64> bookId = reader.longArg(QStringLiteral("bookId"));
    if (!bookId)
        reader.missing(QStringLiteral("bookId"));
    return reader.accept() ? bookId : std::nullopt;
}

// The book a page of one book opens with (argument "bookId"); null for a malformed argument or a
// book that is gone.
std::shared_ptr<Book> bookOf(const QString &page, const PageArgs &args, bool required)
{
    PageArgsReader reader(page, args);
    const std::optional<qint64> id = reader.longArg(QStringLiteral("bookId"));
    if (!id && required)
        reader.missing(QStringLiteral("bookId"));
    if (!reader.accept() || !id)
        return nullptr;
    return BookSubmitPresenter::bookToEdit(*id);
}

} // namespace

void registerBookPages()
{
    // The book editor: a dialog on the desktop layout, else a page.
    PageCatalog::registerOpener(
        QStringLiteral("BookSubmitPage"),
        [](const PageArgs &args) {
            if (std::optional<std::shared_ptr<Book>> book = bookToEdit(args))
                BookSubmitPage::show(Navigator::root(), std::move(*book));
        },
        [](const PageArgs &args) -> QWidget * {
            std::optional<std::shared_ptr<Book>> book = bookToEdit(args);
            return book ? new BookSubmitPage(std::move(*book)) : nullptr;
        });
    PageCatalog::registerOpener(
        QStringLiteral("BookListPage"),
        [](const PageArgs &) { BookListPage::start(Navigator::root()); },
        [](const PageArgs &) -> QWidget * { return new BookListPage; });
    PageCatalog::registerOpener(
        QStringLiteral("JoinBookPage"),
        [](const PageArgs &) { JoinBookPage::show(Navigator::root()); },
        [](const PageArgs &) -> QWidget * { return new JoinBookPage; });
    PageCatalog::registerSheet(
        QStringLiteral("BookInviteCodeSheet"), [](const PageArgs &args) -> QWidget * {
            const std::optional<qint64> bookId
                = bookIdOf(QStringLiteral("BookInviteCodeSheet"), args);
            return bookId ? new BookInviteCodeSheet(*bookId) : nullptr;
        });

    // A book's settings page (the "more" of a book tile): a dialog on the desktop layout.
    PageCatalog::registerOpener(
        QStringLiteral("BookDetailPage"),
        [](const PageArgs &args) {
            if (std::shared_ptr<Book> book = bookOf(QStringLiteral("BookDetailPage"), args, true))
                BookDetailPage::show(Navigator::root(), std::move(book));
        },
        [](const PageArgs &args) -> QWidget * {
            std::shared_ptr<Book> book = bookOf(QStringLiteral("BookDetailPage"), args, true);
            return book ? new BookDetailPage(std::move(book), UserSession::app()) : nullptr;
        });
    // Clearing days of a book; the link "open_clear" opens it without a book.
    PageCatalog::registerPage(
        QStringLiteral("ClearBookPage"), [](const PageArgs &args) -> QWidget * {
            std::optional<Book> book;
            if (!args.isEmpty()) {
                std::shared_ptr<Book> found = bookOf(QStringLiteral("ClearBookPage"), args, false);
                if (!found)
                    return nullptr;
                book = *found;
            }
            return new ClearBookPage(book, UserSession::app());
        });
}
