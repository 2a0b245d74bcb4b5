/*
 * Drives the page that puts the categories of one book and type in order. SetUp writes the rows to
 * the local table, the page reads them only after it has been pushed, and drags or Alt with an
 * arrow key then reorder the list's model, which the tests read back as names. Saving sends the
 * new order to the fake service; a success stores it in the table and closes the page, while a
 * failure leaves the page and its order as they are. A test has to wait for the categories to load
 * before it touches a row.
 */
#include "base/book/user_session.h"
#include "base/category/cate_sort_presenter.h"
#include "gui/category/cate_sort_page.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"

#include "category_gui_fixture.h"
#include "support/qt_printers.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Reads the names from the sort model, so it gives the order a save would start from and does not
// depend on what has been painted.
QStringList shown(const CateSortPage *page)
{
    QStringList out;
    for (const Category &c : page->listView()->sortModel()->categories())
        out << c.name;
    return out;
}

} // namespace

class CateSortPageTest : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // The sort numbers 0, 1, 2 give Food, Rent, Travel; Lunch and Snacks have parent 1 and so
        // stay out of the first-level list. Rent and Lunch belong to another user but are listed
        // all the same. The rows go to the table only, not to the fake server.
        store({ cat(1, "Food", 0, 7, -1, "u1", 0), cat(2, "Rent", 0, 7, -1, "u2", 1),
            cat(3, "Travel", 0, 7, -1, "u1", 2), cat(11, "Lunch", 0, 7, 1, "u2", 0),
            cat(12, "Snacks", 0, 7, 1, "u1", 1) });
    }

    CateSortPage *open(std::optional<Category> parent = std::nullopt)
    {
        // Without a parent the page sorts the first-level categories, with one its sub-categories.
        // The events handled after the wait let the view show the loaded list.
        auto *page = new CateSortPage(
            7, 0, UserSession::app(), std::move(parent), dbp(), QStringLiteral("u1"));
        nav->push(page);
        spinUntil([page] { return page->presenter()->categories.get().has_value(); });
        QCoreApplication::processEvents();
        return page;
    }

    // Drags row `from` by its handle and lets it go over the upper or lower half of row `over`
    // (or below every row when `over` is the number of rows).
    static void drag(CateSortPage *page, int from, int over, bool lowerHalf,
        Qt::MouseButton button = Qt::LeftButton)
    {
        CategorySortListView *list = page->listView();
        QWidget *viewport = list->viewport();
        const QRect start = list->handleRect(from);
        const QRect target = list->visualRect(list->sortModel()->index(over));
        // Stays in the column of the handle and ends 4 pixels inside the row's edge. A row from y
        // 100 to 149 is hit at 104 for its upper half and at 145 for its lower half.
        const QPoint end(start.center().x(), lowerHalf ? target.bottom() - 4 : target.top() + 4);
        QTest::mousePress(viewport, button, {}, start.center());
        // A stop halfway makes the drag a movement in steps: from y 20 to y 120 it passes 70.
        QTest::mouseMove(viewport, QPoint(start.center().x(), (start.center().y() + end.y()) / 2));
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, button, {}, end);
    }
};

TEST_F(CateSortPageTest, ReadsTheListAfterItOpens)
{
    // Built here and not with open(), which would already wait for the categories and hide the
    // state before they are read.
    auto *page
        = new CateSortPage(7, 0, UserSession::app(), std::nullopt, dbp(), QStringLiteral("u1"));
    nav->push(page);
    EXPECT_FALSE(page->presenter()->categories.get().has_value()); // only the app bar for now
    EXPECT_FALSE(page->listView()->isVisibleTo(page));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->categories.get().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->listView()->isVisibleTo(page));
    EXPECT_EQ(shown(page), (QStringList { "Food", "Rent", "Travel" }));
    EXPECT_EQ(page->appBar()->title(), "Sort Parent Categories");
    EXPECT_EQ(page->hintLabel()->text(), "Click and hold the right button to drag and sort");
    EXPECT_FALSE(page->saveButton()->isVisibleTo(page));
}

TEST_F(CateSortPageTest, DraggingAndKeysReorderTheRows)
{
    CateSortPage *page = open();
    // Watches the model through every move below and aborts the run if its rows and signals ever
    // disagree.
    QAbstractItemModelTester tester(
        page->listView()->sortModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first row dropped below the last one goes last.
    drag(page, 0, 3, false);
    EXPECT_EQ(shown(page), (QStringList { "Rent", "Travel", "Food" }));
    EXPECT_TRUE(page->saveButton()->isVisibleTo(page));
    // Dropped over the upper half of the first row: first again.
    drag(page, 2, 0, false);
    EXPECT_EQ(shown(page), (QStringList { "Food", "Rent", "Travel" }));
    // The right mouse button drags from anywhere on the row.
    {
        // Does not use drag(), because that starts on the handle and this press has to start in
        // the middle of the row. Rent, let go over the lower half of Travel, lands behind it.
        CategorySortListView *list = page->listView();
        const QPoint from = list->visualRect(list->sortModel()->index(1)).center();
        const QPoint to(from.x(), list->visualRect(list->sortModel()->index(2)).bottom() - 4);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, from);
        QTest::mouseMove(list->viewport(), to);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, to);
    }
    EXPECT_EQ(shown(page), (QStringList { "Food", "Travel", "Rent" }));
    // Escape drops nothing.
    {
        CategorySortListView *list = page->listView();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->handleRect(0).center());
        QTest::mouseMove(list->viewport(), list->visualRect(list->sortModel()->index(2)).center());
        EXPECT_EQ(list->draggedRow(), 0);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_EQ(list->draggedRow(), -1);
        // The button is still down after Escape, so its release must not count as a drop either.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
            list->visualRect(list->sortModel()->index(2)).center());
    }
    EXPECT_EQ(shown(page), (QStringList { "Food", "Travel", "Rent" }));
    // Alt+Up and Alt+Down carry the current row.
    CategorySortListView *list = page->listView();
    list->setFocus();
    // Set only once: the second Alt+Down works on Food again because the current row moves along
    // with the category it carries.
    list->setCurrentIndex(list->sortModel()->index(0));
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(shown(page), (QStringList { "Travel", "Rent", "Food" }));
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier); // already last
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(shown(page), (QStringList { "Travel", "Food", "Rent" }));
}

TEST_F(CateSortPageTest, ASaveThatFailsKeepsTheOrderAndOneThatSucceedsCloses)
{
    // Guarded, since the second save closes the page and it may be deleted then.
    QPointer<CateSortPage> page = open();
    drag(page, 0, 3, false);
    server.failWith(QStringLiteral("category/reorder2"), 500, QStringLiteral("Busy"));
    page->saveButton()->click();
    ASSERT_TRUE(spinUntil([&page] { return !page->presenter()->saving.get(); }));
    EXPECT_EQ(nav->top(), page.data());
    EXPECT_EQ(shown(page), (QStringList { "Rent", "Travel", "Food" }));
    EXPECT_TRUE(page->saveButton()->isVisibleTo(page));
    EXPECT_FALSE(page->saveButton()->isLoading());

    // Built after the failure was set up, it takes over the answers on the same service, so the
    // same click now succeeds.
    FakeCategoryService answering(api.service);
    page->saveButton()->click();
    ASSERT_TRUE(spinUntil([this, &page] { return nav->top() == home; }));
    // Read from the table again, which shows that the new order was stored and not only sent.
    EXPECT_EQ(CategoryDao(dbp()).getListByType(QStringLiteral("u1"), 7, 0).first().name, "Rent");
}

TEST_F(CateSortPageTest, SubCategoriesAreThoseOfTheParentsRow)
{
    const Category food = CategoryDao(dbp()).getListByType(QStringLiteral("u1"), 7, 0).first();
    CateSortPage *page = open(food);
    EXPECT_EQ(page->appBar()->title(), "[Food] Sort Subcategories");
    EXPECT_EQ(shown(page), (QStringList { "Lunch", "Snacks" }));
}
