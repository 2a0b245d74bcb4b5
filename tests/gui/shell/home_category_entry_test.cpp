// The "Categories" entry of the home placeholder's app bar: a menu that opens the management
// page, the category picker and the sort page for the current book.

#include "gui/category/cate_sort_page.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/placeholder_pages.h"

#include "base/book/book_manager.h"

#include "support/kit_fixture.h"
#include "support/temp_settings.h"

#include <QAbstractButton>

// Tests start with the home page pushed at depth 2, on top of the page the base fixture already
// has. While the menu is open it is the top of the navigator; a page opened from it ends at depth
// 3 only if the menu has gone first.
class HomeCategoryEntryTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because nav is its member and push() below needs it.
        KitWindowTest::SetUp();
        BookManager::bookManager().init(); // signed out: the local default book
        page = new HomePlaceholderPage;
        nav->push(page);
    }

    // The options of the menu on top, by their text.
    QAbstractButton *option(const QString &text) const
    {
        // Searches only the top widget, so the menu must be open at the time of the call; with the
        // menu closed the answer is null. The text has to match in full.
        for (auto *button : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    TempSettings settings;
    HomePlaceholderPage *page = nullptr;
};

TEST_F(HomeCategoryEntryTest, OpensThePickerAndTheSortPageOfTheCurrentBook)
{
    auto *entry = qobject_cast<QAbstractButton *>(page->categoriesAction());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->toolTip(), "Categories");

    entry->click();
    ASSERT_NE(option("Manage Categories"), nullptr);
    ASSERT_NE(option("Choose Category"), nullptr);
    ASSERT_NE(option("Sort Parent Categories"), nullptr);
    option("Choose Category")->click();
    auto *picker = qobject_cast<ChooseCategorySheetWidget *>(nav->top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(nav->depth(), 3); // the menu closed first
    EXPECT_EQ(picker->presenter().args().bookId, BookManager::bookManager().getCurrentBookId());
    EXPECT_TRUE(picker->presenter().args().canChangeBook);
    EXPECT_EQ(picker->presenter().args().mode, ChooseCategoryPresenter::kModeWithSubs);
    // Back to depth 2 with the home page on top. Without this the sort page below would open over
    // the picker, at depth 4.
    nav->pop();

    entry->click();
    option("Sort Parent Categories")->click();
    EXPECT_NE(qobject_cast<CateSortPage *>(nav->top()), nullptr);
    EXPECT_EQ(nav->depth(), 3);
}

TEST_F(HomeCategoryEntryTest, OpensTheManagementPageOfTheCurrentBookOnItsExpenseTab)
{
    qobject_cast<QAbstractButton *>(page->categoriesAction())->click();
    option("Manage Categories")->click();
    auto *manage = qobject_cast<CategoryManagePage *>(nav->top());
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(nav->depth(), 3);
    EXPECT_EQ(manage->book().bookId, BookManager::bookManager().getCurrentBookId());
    // Type 0 is the expense tab named in the test's title.
    EXPECT_EQ(manage->shownType(), 0);
}
