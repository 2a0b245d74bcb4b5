#include "gui/bookmanage/choose_book_sheet.h"

#include "gui/theme/icons.h"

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

ChooseBookSheet::ChooseBookSheet(ChooseBookArgs args, Database *db, QString userId)
    : AbsListSheet<Book>({ .title = args.title })
    , args_(std::move(args))
    , presenter_(db, std::move(userId), args_.listType, args_.preselectId, args_.preselectIds,
          args_.singleChoice)
{ }

QList<ActionItem> ChooseBookSheet::buildActions()
{
    return args_.actions.value_or(QList<ActionItem>());
}

QList<Book> ChooseBookSheet::selectedBooks() const
{
    return presenter_.chosenOf(items());
}

QList<Book> ChooseBookSheet::selectAll()
{
    presenter_.chooseAll(items());
    refreshRows();
    return selectedBooks();
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromDB()
{
    return ready(presenter_.loadBooks());
}

QCoro::Task<bool> ChooseBookSheet::needRefresh(List)
{
    // The stored books are kept fresh by the book pages and the synchronisation.
    return readyBool(false);
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromAPI()
{
    return ready(std::nullopt);
}

ListSheetRow ChooseBookSheet::buildItem(const Book &book, int) const
{
    return { .checked = presenter_.isChosen(book.bookId),
        .leadingGlyph = Icons::kBook,
        .leadingSize = 24,
        .title = book.name };
}

void ChooseBookSheet::onItemTapped(const Book &book, int)
{
    presenter_.tap(book.bookId);
    refreshRows();
    if (args_.onChoose)
        args_.onChoose(book);
}
