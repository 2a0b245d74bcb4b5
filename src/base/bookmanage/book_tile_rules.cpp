/*
 * Decides, from a book and a few plain values, which labels a tile carries, what a tap on it does
 * and how a grid of tiles is shaped. The functions keep no state, and the label row and the member
 * count share one threshold through `showsMemberCount`.
 */
#include "base/bookmanage/book_tile_rules.h"

#include "base/utils/responsive.h"

#include <algorithm>

QList<BookLabelKind> bookLabelKinds(const Book &book)
{
    QList<BookLabelKind> kinds;
    if (book.bookId == -1)
        kinds << BookLabelKind::Initial;
    if (showsMemberCount(book))
        kinds << BookLabelKind::Shared;
    if (!book.isVisible())
        kinds << BookLabelKind::Hidden;
    return kinds;
}

bool showsMemberCount(const Book &book)
{
    return book.membercount >= 2;
}

BookTileTap bookTileTap(const Book &book, qint64 currentBookId, bool allowAny)
{
    if (allowAny)
        return BookTileTap::Choose;
    // Tested before the current book, so a current book that is hidden gives the toast.
    if (!book.isVisible())
        return BookTileTap::HiddenToast;
    if (book.bookId == currentBookId)
        return BookTileTap::Ignore;
    return BookTileTap::Choose;
}

BookGridShape bookGridShape(int bookCount, QSizeF window, int storedColumns)
{
    const bool landscape = Responsive::isLandscape(window);
    int columns = 1;
    if (bookCount > 1) {
        // The tablet test wins over the desktop one; `storedColumns` counts only when both fail.
        if (Responsive::isTablet(window))
            columns = landscape ? 4 : 1;
        else if (Responsive::isDesktop(window))
            columns = 1;
        else
            columns = storedColumns == 2 ? 2 : 1;
    }
    return { .columns = columns, .ratio = Book::getBookRatio(landscape, columns) };
}

BookGridShape statFilterBookGrid(int bookCount, bool landscape)
{
    const int columns = std::clamp(bookCount, 1, 2);
    // Five books give 2 columns, and a ratio of 2.5 would be raised to 3.0.
    return { .columns = columns,
        .ratio = std::max(3.0, Book::getBookRatio(landscape, std::min(bookCount, 2))) };
}
