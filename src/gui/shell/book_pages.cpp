#include "gui/shell/book_pages.h"

#include "base/book/book_submit_presenter.h"
#include "base/links/page_targets.h"
#include "gui/book/book_submit_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

#include <memory>

namespace {

std::shared_ptr<Book> bookToEdit(const PageArgs &args)
{
    const std::optional<BookSubmitArgs> submit = BookSubmitArgs::fromArgs(args);
    return submit ? BookSubmitPresenter::bookToEdit(submit->editBook) : nullptr;
}

} // namespace

void registerBookPages()
{
    // The book editor: a dialog on the desktop layout, else a page.
    PageCatalog::registerOpener(
        QStringLiteral("BookSubmitPage"),
        [](const PageArgs &args) {
            if (std::shared_ptr<Book> book = bookToEdit(args))
                BookSubmitPage::show(Navigator::root(), std::move(book));
        },
        [](const PageArgs &args) -> QWidget * {
            std::shared_ptr<Book> book = bookToEdit(args);
            return book ? new BookSubmitPage(std::move(book)) : nullptr;
        });
}
