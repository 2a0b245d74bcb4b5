#include "gui/shell/book_pages.h"

#include "base/book/book_submit_presenter.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/utils/page_args.h"
#include "gui/book/book_submit_page.h"
#include "gui/bookmanage/book_invite_code_sheet.h"
#include "gui/bookmanage/book_list_page.h"
#include "gui/bookmanage/join_book_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/theme/icons.h"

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
    // The book detail page comes with the members of a book; until then its name opens a
    // placeholder, so a tile's "more" says that it is not there yet.
    if (!PageCatalog::hasFactory(QStringLiteral("BookDetailPage"))) {
        PageCatalog::registerPage(
            QStringLiteral("BookDetailPage"), [](const PageArgs &args) -> QWidget * {
                if (!bookIdOf(QStringLiteral("BookDetailPage"), args))
                    return nullptr;
                return new PlaceholderPage([] { return S::current().title_book_manage(); },
                    [] { return S::current().not_support(); }, Icons::kWallet);
            });
    }
}
