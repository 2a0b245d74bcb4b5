#include "gui/bookmanage/choose_book_sheet.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "gui/bookmanage/book_item_for_choose_widget.h"

namespace {

QCoro::Task<std::optional<QList<Book>>> ready(std::optional<QList<Book>> books)
{
    co_return books;
}

QCoro::Task<bool> readyBool(bool value)
{
    co_return value;
}

} // namespace

ChooseBookSheet::ChooseBookSheet(ChooseBookArgs args, Database *db)
    : AbsListSheet<Book>({ .title = args.title })
    , args_(std::move(args))
    , state_(args_.listType, args_.singleChoice, args_.initialIds, args_.preselectId, db)
{ }

QList<ActionItem> ChooseBookSheet::buildActions()
{
    if (args_.actions)
        return *args_.actions;
    return { ActionItem { .onPressed = [] { PageRegistry::instance().open(kBookListPage); },
        .text = S::current().common_manage() } };
}

QList<Book> ChooseBookSheet::selectedBooks() const
{
    return state_.chosenOf(items());
}

QList<Book> ChooseBookSheet::selectAll()
{
    const QList<Book> chosen = state_.selectAll(items());
    refreshRows();
    return chosen;
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromDB()
{
    return ready(state_.loadFromDB());
}

QCoro::Task<bool> ChooseBookSheet::needRefresh(List local)
{
    return readyBool(state_.needRefresh(local.value_or(QList<Book>())));
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromAPI()
{
    return state_.loadFromAPI();
}

ListSheetRow ChooseBookSheet::buildItem(const Book &book, int) const
{
    return BookItemForChooseWidget::row(book, state_.isChosen(book.bookId), args_.singleChoice);
}

void ChooseBookSheet::onItemTapped(const Book &book, int)
{
    state_.tap(book.bookId);
    refreshRows();
    if (args_.onChoose)
        args_.onChoose(book);
}
