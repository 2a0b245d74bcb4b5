/*
 * Opens the category chooser sheet over a local database and a fake server and checks where its
 * rows come from and what a tap reports. Book 7 has its categories stored locally, while those of
 * book 8 are only on the server, so the number of list requests tells which source a sheet used.
 * The fixture shows the sheet and waits for its load; the callback then turns taps into short
 * texts in a shared list, which the tests compare.
 */
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/navigator.h"

#include "base/database/book_dao.h"

#include "category_gui_fixture.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QTest>

namespace {

QStringList rowNames(const ChooseCategorySheetWidget *sheet)
{
    QStringList out;
    for (const Category &c : sheet->items())
        out << c.name;
    return out;
}

// Accepts null because the sheet has no book action when the book cannot be changed. The search
// goes through the children, so the widget itself is not returned even if it is a button.
QAbstractButton *buttonIn(QWidget *widget)
{
    return widget ? widget->findChild<QAbstractButton *>() : nullptr;
}

} // namespace

class ChooseCategorySheetTest : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // Book 7 belongs to u2 and has u1 as a member, so the tests also cover a shared book: its
        // list includes Rent, which u2 made.
        Book shared(7, QStringLiteral("u2"), QStringLiteral("Shared"));
        shared.memberId = QStringLiteral("u1");
        BookDao(dbp()).saveAll(
            QList<Book> { shared, Book(8, QStringLiteral("u1"), QStringLiteral("Trip")) });
        store(
            { cat(1, "Food", 0, 7), cat(11, "Lunch", 0, 7, 1), cat(2, "Rent", 0, 7, -1, "u2", 1) });
        // These two are not stored locally, so a sheet for book 8 has to ask the server.
        server.add(cat(80, "Hotel", 0, 8));
        server.add(cat(81, "Flights", 0, 8, -1, "u1", 1));
    }

    ChooseCategorySheetWidget *open(ChooseCategoryArgs args)
    {
        auto *sheet = new ChooseCategorySheetWidget(
            QStringLiteral("Choose Category"), std::move(args),
            [this](const Category &category, const std::optional<Book> &book) {
                // Writes "name@book", or "name@none" when the sheet hands over no book, so one
                // text shows both halves of the report.
                chosen << category.name + QLatin1Char('@')
                        + (book ? QString::number(book->bookId) : QStringLiteral("none"));
            },
            UserSession::app(), dbp(), QStringLiteral("u1"));
        showSheet(home, sheet);
        spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

    QStringList chosen;
};

TEST_F(ChooseCategorySheetTest, ShowsTheStoredListAndReportsTaps)
{
    ChooseCategorySheetWidget *sheet = open({ .bookId = 7, .mode = 2, .type = 0 });
    EXPECT_EQ(rowNames(sheet), (QStringList { "Food", "Lunch", "Rent" }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/listv2")), 0);
    EXPECT_EQ(sheet->bookAction(), nullptr); // no book switch

    // visualRect gives coordinates of the viewport, so the click must go to the viewport and not
    // to the list view. Row 1 is Lunch.
    const QRect lunch = sheet->listView()->visualRect(sheet->model()->index(1, 0));
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {}, lunch.center());
    // Without the book switch the sheet reports no book, even though it was opened for book 7.
    EXPECT_EQ(chosen, QStringList { "Lunch@none" });
    EXPECT_EQ(nav->top(), sheet); // the opener closes it
}

TEST_F(ChooseCategorySheetTest, AsksTheServerOnlyWhenNothingIsLeftToShow)
{
    // Everything stored is excluded (the sub-category of an excluded parent is not).
    ChooseCategorySheetWidget *kept = open({ .bookId = 7, .excludeIds = { 1, 2 }, .mode = 2 });
    // Food and Rent are excluded by id and Lunch is not, although its parent is Food. One row left
    // is enough to keep the sheet from asking the server.
    EXPECT_EQ(rowNames(kept), QStringList { "Lunch" });
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/listv2")), 0);
    nav->pop();

    ChooseCategorySheetWidget *sheet = open({ .bookId = 8, .mode = 1 });
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/listv2")), 1);
    EXPECT_EQ(rowNames(sheet), (QStringList { "Hotel", "Flights" }));
    // What the server gave is stored for the next time.
    EXPECT_EQ(CategoryDao(dbp()).getListByType(QStringLiteral("u1"), 8, 0).size(), 2);
}

TEST_F(ChooseCategorySheetTest, SwitchingBooksListsTheChosenBook)
{
    ChooseCategorySheetWidget *sheet = open({ .bookId = 7, .canChangeBook = true, .mode = 2 });
    ASSERT_NE(sheet->bookAction(), nullptr);
    EXPECT_EQ(buttonIn(sheet->bookAction())->text(), "Shared");

    // The book chooser lists the user's shown books with the listed one marked.
    buttonIn(sheet->bookAction())->click();
    auto *books = qobject_cast<ChooseBookSheet *>(nav->top());
    ASSERT_NE(books, nullptr);
    ASSERT_TRUE(spinUntil([books] { return !books->isLoading(); }));
    ASSERT_EQ(books->items().size(), 2);
    // The listed book is passed on as the selection by its id.
    EXPECT_EQ(books->selection(), QList<qint64> { 7 });
    EXPECT_EQ(books->options().title, "Select Book");

    // The listed book again: the chooser closes, nothing is reloaded.
    const quint64 generation = sheet->loadsStarted();
    // The test does not rely on the order of the chooser: it looks up the row of book 7, and with
    // two rows the other book is at 1 - shared.
    const int shared = books->items().at(0).bookId == 7 ? 0 : 1;
    QTest::mouseClick(books->listView()->viewport(), Qt::LeftButton, {},
        books->listView()->visualRect(books->model()->index(shared, 0)).center());
    spinUntil([this, sheet] { return nav->top() == sheet; });
    EXPECT_EQ(nav->top(), sheet);
    // An unchanged count proves that no load was started; equal rows alone could also come from a
    // reload.
    EXPECT_EQ(sheet->loadsStarted(), generation);
    EXPECT_EQ(rowNames(sheet), (QStringList { "Food", "Lunch", "Rent" }));

    // Another book: listed at once, from the server since nothing is stored for it.
    buttonIn(sheet->bookAction())->click();
    books = qobject_cast<ChooseBookSheet *>(nav->top());
    ASSERT_NE(books, nullptr);
    ASSERT_TRUE(spinUntil([books] { return !books->isLoading(); }));
    QTest::mouseClick(books->listView()->viewport(), Qt::LeftButton, {},
        books->listView()->visualRect(books->model()->index(1 - shared, 0)).center());
    // The old list has three rows, so asking for two as well keeps the wait from ending before the
    // switch has taken effect.
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading() && sheet->items().size() == 2; }));
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_EQ(rowNames(sheet), (QStringList { "Hotel", "Flights" }));
    EXPECT_EQ(buttonIn(sheet->bookAction())->text(), "Trip");
    sheet->listView()->setFocus();
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
        sheet->listView()->visualRect(sheet->model()->index(0, 0)).center());
    // With the book switch the report carries a book, and it is the one switched to, not the one
    // the sheet was opened with.
    EXPECT_EQ(chosen, QStringList { "Hotel@8" });
}

TEST_F(ChooseCategorySheetTest, ABookThatIsNotStoredStillListsItsCategories)
{
    // Category 90 lies in book 9, for which no book is stored, so the sheet has no name to show on
    // its button and falls back to a general one.
    store({ cat(90, "Gifts", 0, 9) });
    ChooseCategorySheetWidget *sheet = open({ .bookId = 9, .canChangeBook = true });
    EXPECT_EQ(buttonIn(sheet->bookAction())->text(), "Books");
    EXPECT_EQ(rowNames(sheet), QStringList { "Gifts" });
}
