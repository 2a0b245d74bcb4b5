#pragma once

#include "base/records/book.h"

#include <QList>
#include <QSizeF>

// The rules of a book's cover tile and of its small labels, the same wherever books are listed
// (the book list, the book chooser, the join page, the statistics' book filter).

// The labels that stand under a book's name, in the order they are shown.
enum class BookLabelKind {
    Initial, // the local initial book (id -1), whatever else it is
    Shared, // more than one member
    Hidden, // "visible" is not 1
};

// The labels of `book`, in display order; empty when none applies.
QList<BookLabelKind> bookLabelKinds(const Book &book);
// Whether the tile and the label row show the member count: 2 or more members.
bool showsMemberCount(const Book &book);

// What a tap on a tile does.
enum class BookTileTap {
    Choose, // the tile's handler runs with the book
    HiddenToast, // a hidden book cannot be chosen: "Cannot select hidden ledgers"
    Ignore, // the current book: nothing happens
};

// A tap on the tile of `book` while `currentBookId` is the current book. `allowAny` passes
// hidden books and the current book to the handler too.
BookTileTap bookTileTap(const Book &book, qint64 currentBookId, bool allowAny);

// Columns of a grid of book tiles and their width-to-height ratio.
struct BookGridShape
{
    int columns = 1;
    double ratio = 347.0 / 140.0;
    bool operator==(const BookGridShape &) const = default;
};

// The grid of `bookCount` tiles in a window of `window` logical pixels: one column for 0 or 1
// book; else 4 on a tablet in landscape and 1 in portrait, 1 on the desktop layout, and on a
// phone `storedColumns` (the setting "book_list_cols"; anything but 2 counts as 1). The ratio is
// `Book::getBookRatio` of the window's orientation and the columns.
BookGridShape bookGridShape(int bookCount, QSizeF window, int storedColumns);

// The book tiles of the statistics' filter column: as many columns as books, at most 2, each
// tile at `Book::getBookRatio` of the orientation and those columns but never below 3 wide to 1
// high (the column is narrow).
BookGridShape statFilterBookGrid(int bookCount, bool landscape);
