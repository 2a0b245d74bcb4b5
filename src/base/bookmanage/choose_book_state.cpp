/*
 * Keeps the chosen book ids, in the order they were chosen, apart from the books themselves. The
 * constructor seeds them, `tap` and `selectAll` change them, and `chosenOf` matches them against
 * whatever list the caller passes.
 */
#include "base/bookmanage/choose_book_state.h"

ChooseBookState::ChooseBookState(int listType, bool singleChoice, const QList<qint64> &initialIds,
    qint64 preselectId, UserSession &session, Database *db)
    : listType_(listType)
    , singleChoice_(singleChoice)
    , presenter_(session, db)
{
    for (qint64 id : initialIds) {
        // Keeps each id once, at its first place: 4, 7, 4 becomes 4, 7.
        if (!selection_.contains(id))
            selection_.append(id);
    }
    if (selection_.isEmpty() && preselectId > -2)
        selection_.append(preselectId);
}

void ChooseBookState::tap(qint64 bookId)
{
    if (selection_.contains(bookId)) {
        selection_.removeAll(bookId);
        return;
    }
    if (singleChoice_)
        selection_.clear();
    selection_.append(bookId);
}

QList<Book> ChooseBookState::chosenOf(const QList<Book> &listed) const
{
    QList<Book> books;
    for (qint64 id : selection_) {
        for (const Book &book : listed) {
            // An id whose book is not in `listed` adds nothing but stays selected.
            if (book.bookId == id) {
                books.append(book);
                break;
            }
        }
    }
    return books;
}

QList<Book> ChooseBookState::selectAll(const QList<Book> &listed)
{
    // Every listed book chosen (not merely as many ids as books: a chosen id may be of a book
    // that is not listed) clears the choice.
    bool allChosen = !listed.isEmpty();
    for (const Book &book : listed)
        allChosen = allChosen && selection_.contains(book.bookId);
    // Ids of books not listed are dropped too: with 7 and 9 chosen and 7 and 8 listed, the choice
    // becomes 7 and 8.
    selection_.clear();
    if (!allChosen) {
        for (const Book &book : listed)
            selection_.append(book.bookId);
    }
    return chosenOf(listed);
}
