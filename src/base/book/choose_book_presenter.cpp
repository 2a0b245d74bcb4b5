/*
 * Keeps the chosen book ids in the order they were chosen and matches them against a list of books
 * that the caller passes in.
 */
#include "base/book/choose_book_presenter.h"

#include "base/database/book_dao.h"

ChooseBookPresenter::ChooseBookPresenter(Database *db, QString userId, int listType,
    qint64 preselectId, const QList<qint64> &preselectIds, bool singleChoice)
    : db_(db)
    , userId_(std::move(userId))
    , listType_(listType)
    , singleChoice_(singleChoice)
{
    // -1 is a real book id, so only -2 and below mean no preselection.
    if (preselectId > -2)
        selection_ = { preselectId };
    for (qint64 id : preselectIds) {
        if (!selection_.contains(id))
            selection_.append(id);
    }
}

QList<Book> ChooseBookPresenter::loadBooks() const
{
    return BookDao(db_).listBooks(userId_, listType_);
}

void ChooseBookPresenter::tap(qint64 bookId)
{
    if (selection_.contains(bookId)) {
        selection_.removeAll(bookId);
        return;
    }
    // Reached only for a book not yet chosen, so in single choice a second tap leaves nothing
    // chosen.
    if (singleChoice_)
        selection_.clear();
    selection_.append(bookId);
}

QList<Book> ChooseBookPresenter::chosenOf(const QList<Book> &listed) const
{
    QList<Book> books;
    // The outer loop runs over the choice: chosen 7, 3 and listed 3, 7 gives 7, 3. Ids not listed
    // are skipped.
    for (qint64 id : selection_) {
        for (const Book &book : listed) {
            if (book.bookId == id) {
                books.append(book);
                break;
            }
        }
    }
    return books;
}

void ChooseBookPresenter::chooseAll(const QList<Book> &listed)
{
    bool allChosen = !listed.isEmpty();
    for (const Book &book : listed)
        allChosen = allChosen && selection_.contains(book.bookId);
    selection_.clear();
    if (!allChosen) {
        for (const Book &book : listed)
            selection_.append(book.bookId);
    }
}
