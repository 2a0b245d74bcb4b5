#include "gui/bookmanage/choose_book_sheet.h"

#include "base/database/book_dao.h"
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
    , db_(db)
    , userId_(std::move(userId))
{
    if (args_.preselectId > -2)
        selection_ = { args_.preselectId };
    for (qint64 id : args_.preselectIds) {
        if (!selection_.contains(id))
            selection_.append(id);
    }
}

QList<ActionItem> ChooseBookSheet::buildActions()
{
    return args_.actions.value_or(QList<ActionItem>());
}

QList<Book> ChooseBookSheet::selectedBooks() const
{
    QList<Book> books;
    for (qint64 id : selection_) {
        for (const Book &book : items()) {
            if (book.bookId == id) {
                books.append(book);
                break;
            }
        }
    }
    return books;
}

QList<Book> ChooseBookSheet::selectAll()
{
    bool allChosen = !items().isEmpty();
    for (const Book &book : items())
        allChosen = allChosen && selection_.contains(book.bookId);
    selection_.clear();
    if (!allChosen) {
        for (const Book &book : items())
            selection_.append(book.bookId);
    }
    refreshRows();
    return selectedBooks();
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromDB()
{
    return ready(BookDao(db_).listBooks(userId_, args_.listType));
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
    return { .checked = selection_.contains(book.bookId),
        .leadingGlyph = Icons::kBook,
        .leadingSize = 24,
        .title = book.name };
}

void ChooseBookSheet::onItemTapped(const Book &book, int)
{
    if (selection_.contains(book.bookId)) {
        selection_.removeAll(book.bookId);
    } else {
        if (args_.singleChoice)
            selection_.clear();
        selection_.append(book.bookId);
    }
    refreshRows();
    if (args_.onChoose)
        args_.onChoose(book);
}
