// The rules of the book tiles: which labels a book carries, what a tap does, and the grid's
// columns and tile ratio by book count, window and the stored column setting.

#include "base/bookmanage/book_tile_rules.h"

#include <gtest/gtest.h>

namespace book_tile_rules_test {
namespace {

// The id, visible and membercount are what the cases vary, so the owner and the name stay fixed at
// u1 and b.
Book bookOf(qint64 id, int visible, int members)
{
    Book book(id, QStringLiteral("u1"), QStringLiteral("b"));
    book.visible = visible;
    book.membercount = members;
    return book;
}

} // namespace

// The label lists are compared with their order. Id -1, visible 0 and two members together give
// Initial, then Shared, then Hidden, and a book with none of these traits must give an empty list.
TEST(BookTileRules, LabelsInDisplayOrder)
{
    using K = BookLabelKind;
    struct Case
    {
        const char *what;
        Book book;
        QList<BookLabelKind> labels;
        // True in the same rows that expect Shared: both depend on a membercount above 1, so 0 and
        // 1 give neither.
        bool memberCount;
    };
    const Case cases[] = {
        { "one member: neither shared nor counted", bookOf(5, 1, 1), {}, false },
        { "two members", bookOf(5, 1, 2), { K::Shared }, true },
        { "hidden", bookOf(5, 0, 1), { K::Hidden }, false },
        { "hidden and shared", bookOf(5, 0, 3), { K::Shared, K::Hidden }, true },
        { "initial book", bookOf(-1, 1, 1), { K::Initial }, false },
        { "initial, shared and hidden", bookOf(-1, 0, 2), { K::Initial, K::Shared, K::Hidden },
            true },
        { "no member count read as one", bookOf(5, 1, 0), {}, false },
    };
    for (const Case &c : cases) {
        // EXPECT failures do not end the loop, so the trace is what ties a failure to its row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bookLabelKinds(c.book), c.labels);
        EXPECT_EQ(showsMemberCount(c.book), c.memberCount);
    }
}

TEST(BookTileRules, TapOnATile)
{
    using T = BookTileTap;
    struct Case
    {
        const char *what;
        Book book;
        qint64 current;
        // Lifts both refusals: with it set, hidden book 5 and current book 7 are chosen, where the
        // same books give HiddenToast and Ignore without it.
        bool allowAny;
        BookTileTap tap;
    };
    const Case cases[] = {
        { "another shown book", bookOf(5, 1, 1), 7, false, T::Choose },
        { "the current book", bookOf(7, 1, 1), 7, false, T::Ignore },
        { "a hidden book", bookOf(5, 0, 1), 7, false, T::HiddenToast },
        // A hidden current book still explains why it cannot be chosen.
        { "the hidden current book", bookOf(7, 0, 1), 7, false, T::HiddenToast },
        { "the initial book while another is current", bookOf(-1, 1, 1), 7, false, T::Choose },
        { "any: hidden", bookOf(5, 0, 1), 7, true, T::Choose },
        { "any: current", bookOf(7, 1, 1), 7, true, T::Choose },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bookTileTap(c.book, c.current, c.allowAny), c.tap);
    }
}

// The book count is looked at first: with none or one there is a single column even on a phone set
// to 2. From two books on, the window decides, and the stored setting matters on the upright phone
// alone.
TEST(BookTileRules, GridColumnsAndRatio)
{
    const QSizeF phone(390, 844);
    const QSizeF phoneLandscape(844, 390); // as wide as a tablet: the tablet rule
    const QSizeF tabletPortrait(820, 1180);
    const QSizeF tabletLandscape(1000, 700);
    const QSizeF desktop(1280, 800);
    // About 2.48, the ratio expected for a single column in both upright windows; the wide windows
    // expect 4.0 for a single column instead.
    constexpr double kPortraitOne = 347.0 / 140.0;
    struct Case
    {
        const char *what;
        int books;
        QSizeF window;
        // Of the values tried on the phone, 2 gives two columns. The unset 0 and the out-of-range
        // 5 fall back to one column, as 1 does.
        int stored;
        BookGridShape shape;
    };
    const Case cases[] = {
        { "no book, phone set to 2", 0, phone, 2, { 1, kPortraitOne } },
        { "one book, phone set to 2", 1, phone, 2, { 1, kPortraitOne } },
        { "one book, tablet landscape", 1, tabletLandscape, 1, { 1, 4.0 } },
        { "phone, setting 1", 3, phone, 1, { 1, kPortraitOne } },
        { "phone, setting 2", 3, phone, 2, { 2, 2.0 } },
        { "phone, setting never stored", 3, phone, 0, { 1, kPortraitOne } },
        { "phone, setting out of range", 3, phone, 5, { 1, kPortraitOne } },
        { "tablet portrait ignores the setting", 3, tabletPortrait, 2, { 1, kPortraitOne } },
        { "tablet landscape", 3, tabletLandscape, 1, { 4, 2.0 } },
        { "phone turned sideways", 3, phoneLandscape, 2, { 4, 2.0 } },
        { "desktop ignores the setting", 3, desktop, 2, { 1, 4.0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BookGridShape shape = bookGridShape(c.books, c.window, c.stored);
        EXPECT_EQ(shape.columns, c.shape.columns);
        EXPECT_DOUBLE_EQ(shape.ratio, c.shape.ratio);
    }
}

// The columns follow the book count but stay between 1 and 2, so 0 books give 1 and 5 give 2. The
// ratio has a floor of 3, which leaves the landscape 4.0 for one book untouched.
TEST(BookTileRules, StatisticsFilterGrid)
{
    struct Case
    {
        int books;
        bool landscape;
        BookGridShape shape;
    };
    const Case cases[] = {
        { 0, false, { 1, 3.0 } }, // getBookRatio of 0 columns is 2, raised to 3
        { 1, false, { 1, 3.0 } }, // 2.48 raised to 3
        { 1, true, { 1, 4.0 } },
        { 2, false, { 2, 3.0 } },
        { 5, true, { 2, 3.0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.books);
        const BookGridShape shape = statFilterBookGrid(c.books, c.landscape);
        EXPECT_EQ(shape.columns, c.shape.columns);
        EXPECT_DOUBLE_EQ(shape.ratio, c.shape.ratio);
    }
}

} // namespace book_tile_rules_test
