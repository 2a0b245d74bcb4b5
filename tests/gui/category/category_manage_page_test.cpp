// The category management page: its two tabs over the segmented switch, the rows and the options
// of a category with everything they lead to, against the fake category area.

#include "base/book/user_session.h"
#include "base/category/cate_manage_single_presenter.h"
#include "base/category/category_delete_check_presenter.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/display_language.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/category/cate_manage_single_page.h"
#include "gui/category/cate_sort_page.h"
#include "gui/category/category_delete_check_page.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/category_manage_row.h"
#include "gui/category/category_sub_list_view.h"
#include "gui/category/category_submit_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/statistics/single_stat_page.h"

#include "category_gui_fixture.h"
#include "support/empty_view_says.h"
#include "support/event_recorder.h"
#include "support/fake_timers.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the first-level names from the row widgets in their order, so it follows what the tab has
// built and not what the table holds.
QStringList tabRowNames(const CateManageSinglePage *tab)
{
    QStringList out;
    for (const CategoryManageRow *row : tab->rows())
        out << row->category().name;
    return out;
}

// The list of sub-categories is optional; a row without one gives an empty result just like a row
// with an empty one.
QStringList subNames(const CategoryManageRow *row)
{
    QStringList out;
    for (const Category &sub : row->category().subList.value_or(QList<Category> {}))
        out << sub.name;
    return out;
}

} // namespace

class CategoryManagePageTest : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // Type 0 holds Food with Lunch and Snacks, then Rent and Travel by their sort numbers 0,
        // 1, 2; type 1 holds only Salary. Table and server start with the same rows, so the
        // refresh on the start does not change the list.
        const QList<Category> rows { cat(1, "Food", 0, 7), cat(11, "Lunch", 0, 7, 1),
            cat(12, "Snacks", 0, 7, 1, "u1", 1), cat(2, "Rent", 0, 7, -1, "u1", 1),
            cat(4, "Travel", 0, 7, -1, "u1", 2), cat(3, "Salary", 1, 7) };
        store(rows);
        for (const Category &row : rows)
            server.add(row);
    }

    // The page of book 7 (`members` members: two or more refresh each tab on its start).
    CategoryManagePage *open(int initialType = 0, int members = 2)
    {
        // The book is built here and handed to the page. Its member count decides about the
        // refresh on the start, so a test that counts requests has to choose it with care.
        Book book(7, QStringLiteral("u1"), QStringLiteral("Family"));
        book.membercount = members;
        auto *page = new CategoryManagePage(
            book, UserSession::app(), initialType, dbp(), QStringLiteral("u1"));
        nav->push(page);
        EXPECT_TRUE(settleTab(page, initialType));
        return page;
    }

    // Lets the tab of `type` load (its quarter-second delay) and end its refresh.
    bool settleTab(CategoryManagePage *page, int type)
    {
        // The delay runs on the fake timers and has to be moved on by hand; the load that follows
        // is waited for with the event loop.
        timers.advance(CateManageSinglePresenter::kStartDelayMs);
        const bool settled = spinUntil([page, type] {
            // A tab is null until it is first shown, so this is asked again on each pass.
            CateManageSinglePage *tab = page->tab(type);
            return tab && tab->presenter()->list.get()
                && !tab->presenter()->loadState().get().isLoading();
        });
        // Lets the tab build its rows from the loaded list before a test reads them.
        QCoreApplication::processEvents();
        return settled;
    }

    // The options (or cancel) of the dialog on top, by their text, in order.
    QStringList optionTexts() const
    {
        QStringList out;
        for (auto *option : nav->top()->findChildren<NXSimpleDialogOption *>())
            out << option->text();
        return out;
    }
    // Clicks the option with exactly this text in the dialog on top. It returns right after the
    // click, because the dialog may close and take its options with it. A missing option is
    // recorded as a failure, and the test goes on.
    void choose(const QString &text)
    {
        for (auto *option : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (option->text() == text) {
                option->click();
                return;
            }
        }
        ADD_FAILURE() << "no option " << text.toStdString();
    }
    // Taps the cell of sub-category `name` in an expanded row.
    static void tapSub(CategoryManageRow *row, const QString &name)
    {
        // The row must have been expanded before. The ASSERT ends only this helper, not the test
        // that called it.
        ASSERT_NE(row->subList(), nullptr);
        for (CategoryItemCell *cell : row->subList()->cells()) {
            if (cell->args().text == name) {
                QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
                return;
            }
        }
        ADD_FAILURE() << "no cell " << name.toStdString();
    }
    // A click on the header toggles the row, so one that is already open is left alone. The point
    // lies in the middle of the header's height; the centre of an open row could fall on its
    // sub-categories.
    static void expand(CategoryManageRow *row)
    {
        if (!row->isExpanded())
            QTest::mouseClick(
                row, Qt::LeftButton, {}, QPoint(40, CategoryManageRow::kHeaderHeight / 2));
        QCoreApplication::processEvents();
    }
    // The choice of the parent picker on top: its rows, and a tap on `name`.
    QStringList pickParent(const QString &name)
    {
        // Returns what the picker offered even when the name is not among it, so a test can check
        // what was left out. Nothing is tapped then, and the picker stays open.
        auto *picker = qobject_cast<ChooseCategorySheetWidget *>(nav->top());
        if (!picker) {
            ADD_FAILURE() << "no picker";
            return {};
        }
        spinUntil([picker] { return !picker->isLoading(); });
        QStringList rows;
        int at = -1;
        for (int i = 0; i < picker->items().size(); ++i) {
            // All names are collected before the tap, since the picker may be closed and deleted
            // after it.
            rows << picker->items().at(i).name;
            if (rows.last() == name)
                at = i;
        }
        if (at >= 0) {
            QTest::mouseClick(picker->listView()->viewport(), Qt::LeftButton, {},
                picker->listView()->visualRect(picker->model()->index(at, 0)).center());
        }
        return rows;
    }
    // Counts from the start of the test, so the refresh that open() may cause is included.
    int requests(const char *path) { return api.service.requestCount(QString::fromLatin1(path)); }

    // Keeps the tabs' start delay under the control of the test: it passes when advance() is
    // called, with no real waiting.
    FakeTimers timers;
    RecordingToasts toasts;
};

TEST_F(CategoryManagePageTest, OpensOnTheChosenTabAndBuildsTheOtherWhenFirstShown)
{
    // Starts on type 1, so the tab of type 0 must not exist yet.
    CategoryManagePage *page = open(1);
    EXPECT_EQ(page->shownType(), 1);
    EXPECT_EQ(page->tabs()->control()->currentIndex(), 1);
    EXPECT_EQ(page->tab(0), nullptr);
    EXPECT_EQ(tabRowNames(page->tab(1)), QStringList { "Salary" });
    EXPECT_EQ(page->addButton()->text(), "Add Category");
    EXPECT_EQ(page->refreshButton()->toolTip(), "Refresh");
    EXPECT_EQ(page->helpButton()->toolTip(), "Help");

    page->tabs()->setCurrentIndex(0);
    // The tab built just now has a start delay and a load of its own, which open() did not cover.
    ASSERT_TRUE(settleTab(page, 0));
    EXPECT_EQ(page->shownType(), 0);
    EXPECT_EQ(tabRowNames(page->tab(0)), (QStringList { "Food", "Rent", "Travel" }));
    CateManageSinglePage *income = page->tab(1);
    // Comparing the pointers tells a kept tab from a rebuilt one that merely shows the same rows.
    page->tabs()->setCurrentIndex(1);
    EXPECT_EQ(page->tab(1), income); // kept alive, not built again

    // "Add Category" adds a first-level category of the shown type to the page's book.
    page->addButton()->click();
    auto *editor = top<CategorySubmitPage>();
    ASSERT_NE(editor, nullptr);
    // The type is 1 because that tab is shown again, although the tab of type 0 was shown in
    // between.
    EXPECT_EQ(editor->presenter()->args().bookId, 7);
    EXPECT_EQ(editor->presenter()->args().type, 1);
    EXPECT_FALSE(editor->presenter()->isSubForm());
    nav->pop();

    // The guide: three entries with their hints, none selected.
    qobject_cast<QAbstractButton *>(page->helpButton())->click();
    auto *guide = top<SimpleOptionListSheet>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->options().title, "Guide");
    EXPECT_EQ(guide->items(),
        (QList<QString> { "Subcategories", "Sorting/Editing/Deleting", "Keep it simple" }));
}

TEST_F(CategoryManagePageTest, RefreshButtonSpinsWhileTheShownTabAsksTheServer)
{
    CategoryManagePage *page = open(0);
    EXPECT_EQ(requests("category/listv2"), 1); // two members: refreshed on the start
    // Attached after the refresh on the start is over, so it sees just the two changes of the
    // click below: to refreshing and back to idle.
    QSignalSpy states(page->refreshButton(), &NXRefreshButtonBase::refreshStateChanged);
    // Added to the server only, so Gifts can reach the tab in no other way than by a refresh.
    server.add(cat(5, "Gifts", 0, 7, -1, "u2", 3));
    page->refreshButton()->callbackOnClick();
    ASSERT_TRUE(spinUntil([page] { return tabRowNames(page->tab(0)).contains("Gifts"); }));
    // The row can be there before the button is idle again, so the end of the spinning is waited
    // for separately.
    spinUntil([page] { return !page->refreshButton()->isRefreshing(); });
    EXPECT_EQ(requests("category/listv2"), 2);
    ASSERT_EQ(states.size(), 2);
    EXPECT_TRUE(states.at(0).at(0).toBool());
    EXPECT_FALSE(states.at(1).at(0).toBool());

    // A failed refresh leaves the list and returns the button to idle.
    server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));
    page->tab(0)->forceRefresh();
    ASSERT_TRUE(
        spinUntil([page] { return !page->tab(0)->presenter()->loadState().get().isLoading(); }));
    EXPECT_FALSE(page->refreshButton()->isRefreshing());
    EXPECT_EQ(tabRowNames(page->tab(0)), (QStringList { "Food", "Rent", "Travel", "Gifts" }));

    // A change elsewhere reloads the tab of its type from the table, and only that tab.
    store({ cat(6, "Pets", 0, 7, -1, "u1", 4) });
    // Pets is in the table only. The event names type 1, so the tab of type 0 must not read the
    // table again; the next event names type 0 and makes it do so.
    EventBus::eventBus().sendEvent(kEventCategoryUpdate, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabRowNames(page->tab(0)).contains("Pets"));
    EventBus::eventBus().sendEvent(kEventCategoryReorder, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabRowNames(page->tab(0)).contains("Pets"));
}

TEST_F(CategoryManagePageTest, AnEmptyTabShowsItsHintAndAsksTheServer)
{
    // The category has to go from the table and from the server, or the refresh would bring it
    // back.
    db_->exec("DELETE FROM category WHERE type=1");
    server.categories.removeIf([](const Category &c) { return c.type == 1; });
    // With one member the page does not refresh on the start by itself, so the single request
    // counted below comes from the empty list.
    CategoryManagePage *page = open(1, 1);
    EXPECT_EQ(requests("category/listv2"), 1); // forced by the empty list
    EXPECT_TRUE(page->tab(1)->emptyHint()->isVisibleTo(page->tab(1)));
    EXPECT_TRUE(page->tab(1)->rows().isEmpty());
}

TEST_F(CategoryManagePageTest, AnEmptyTabSaysWhyAndItsRetryAsksAgain)
{
    db_->exec("DELETE FROM category WHERE type=1");
    server.categories.removeIf([](const Category &c) { return c.type == 1; });
    CategoryManagePage *page = open(1, 1);
    CateManageSinglePage *tab = page->tab(1);
    // Asked anew at each check, because the texts of the hint change with the load state and the
    // language.
    const auto says = [tab] { return emptyViewSays(tab->emptyHint(), tab); };

    // Nothing here nor on the server.
    EXPECT_EQ(says(),
        (QStringList { "No categories yet", "Tap \"Add Category\" below to make the first one" }));

    // While the tab asks the server it says nothing; a refusal says why, with Retry.
    server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));
    tab->forceRefresh();
    // Checked before the event loop runs again, so the answer cannot have arrived and the hint
    // must be silent.
    EXPECT_TRUE(tab->presenter()->loadState().get().isLoading());
    EXPECT_EQ(says(), QStringList {});
    ASSERT_TRUE(spinUntil([tab] { return !tab->presenter()->loadState().get().isLoading(); }));
    EXPECT_EQ(says(), (QStringList { "Load Error!", "Busy", "[Retry]" }));
    // It follows the display language.
    const auto switchTo = [tab](QLocale::Language language) {
        // The event is sent straight to the tab and handled before sendEvent returns, so the new
        // texts can be read at once. It may live on the stack, as sendEvent does not take
        // ownership. "Busy" is the server's own text and is the same in both languages.
        languageProvider().set(QLocale(language));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(tab, &change);
    };
    switchTo(QLocale::Chinese);
    EXPECT_EQ(says(), (QStringList { "加载失败！", "Busy", "[重试]" }));
    switchTo(QLocale::English);
    EXPECT_EQ(says(), (QStringList { "Load Error!", "Busy", "[Retry]" }));

    // Retry reads the table and asks the server again; its answer fills the tab.
    const FakeService::Json salary = FakeService::Json::array({ cat(3, "Salary", 1, 7).toJson() });
    // Takes the place of the failure set above, so the request made by Retry gets a list with one
    // category.
    server.answerWith(QStringLiteral("category/listv2"), FakeService::Json { { "list", salary } });
    tab->emptyHint()->actionButton()->click();
    ASSERT_TRUE(spinUntil([tab] { return !tab->rows().isEmpty(); }));
    // The three are the refresh forced by the empty list, the one that failed and the retry.
    EXPECT_EQ(requests("category/listv2"), 3);
    EXPECT_EQ(tabRowNames(tab), QStringList { "Salary" });
    EXPECT_EQ(says(), QStringList {});

    // Signed out, an empty tab cannot be filled here: it asks the user to log in.
    auto *guest = new CateManageSinglePage(
        Book(-1, QString(), QStringLiteral("Default")), 0, UserSession::app(), dbp(), QString());
    nav->push(guest);
    // This page did not come from open(), so its start delay has to be moved on here.
    timers.advance(CateManageSinglePresenter::kStartDelayMs);
    ASSERT_TRUE(spinUntil([guest] {
        return guest->presenter()->list.get() && !guest->presenter()->loadState().get().isLoading();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(emptyViewSays(guest->emptyHint(), guest),
        (QStringList { "Customize categories after logging in", "[Log In]" }));
    QStringList opened;
    // Puts a recorder in the place of the login page. It holds a reference to the local list, so
    // it has to be removed again before the test ends.
    PageRegistry::instance().add(
        pageName<LoginPageArgs>(), [&opened](const PageArgs &) { opened << "LoginPage"; });
    guest->emptyHint()->actionButton()->click();
    PageRegistry::instance().remove(pageName<LoginPageArgs>());
    EXPECT_EQ(opened, QStringList { "LoginPage" });
}

TEST_F(CategoryManagePageTest, RowsExpandAndOfferTheOptionsOfTheirLevel)
{
    PageCatalog::registerAll();
    CategoryManagePage *page = open(0);
    CateManageSinglePage *tab = page->tab(0);
    // Rows are looked up by the id of their category, not by position: 1 is Food.
    CategoryManageRow *food = tab->rowOf(1);
    ASSERT_NE(food, nullptr);
    EXPECT_FALSE(food->isExpanded());
    expand(food);
    EXPECT_TRUE(food->isExpanded());
    ASSERT_NE(food->subList(), nullptr);
    EXPECT_EQ(food->subList()->cells().size(), 3); // Lunch, Snacks, "Add Subcategory"

    food->moreButton()->click();
    // The order counts too. Food has sub-categories and is still offered "Delete" and "Change to
    // level 2"; the refusal comes only after the choice.
    EXPECT_EQ(optionTexts(),
        (QStringList {
            "Edit", "Sort", "Delete", "Change to level 2", "View Statistics", "Cancel" }));
    choose("Edit");
    auto *editor = top<CategorySubmitPage>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->presenter()->args().category->id, 1);
    // The helpers look for options in whatever page is on top, so each opened page has to go
    // before the next menu is read.
    nav->pop();

    // A sub-category's options: "Sort" only while its parent has two sub-categories or more.
    tapSub(food, "Lunch");
    // Lunch has Snacks beside it, so "Sort" is offered, and for a sub-category it comes before
    // "Edit".
    EXPECT_EQ(optionTexts(),
        (QStringList { "Sort", "Edit", "Delete", "Change to level 1", "Move to other level 1",
            "View Statistics", "Cancel" }));
    choose("Sort");
    auto *sort = top<CateSortPage>();
    ASSERT_NE(sort, nullptr);
    nav->pop();

    tapSub(food, "Snacks");
    choose("View Statistics");
    auto *stat = top<SingleStatPage>();
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->presenter()->subject().kind, SingleStatSubject::Kind::Category);
    EXPECT_EQ(stat->presenter()->subject().name(), QStringLiteral("Snacks"));
    nav->pop();

    // The last cell adds a sub-category under the row's category.
    CategoryItemCell *add = food->subList()->cells().last();
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    editor = top<CategorySubmitPage>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->presenter()->args().parent->id, 1);
    nav->pop();

    // Tapping the row again collapses it.
    QTest::mouseClick(food, Qt::LeftButton, {}, QPoint(40, CategoryManageRow::kHeaderHeight / 2));
    // The header is clicked directly above because expand() does nothing on a row that is open.
    EXPECT_FALSE(food->isExpanded());

    CategoryManageRow *single = tab->rowOf(2);
    single->moreButton()->click();
    choose("Cancel");
    EXPECT_EQ(nav->top(), page);
}

TEST_F(CategoryManagePageTest, DeletesRefusesOrOpensTheCheckPage)
{
    EventRecorder events({ QString(kEventCategoryDelete) });
    CategoryManagePage *page = open(0);
    CateManageSinglePage *tab = page->tab(0);

    // A first-level category with sub-categories: refused, nothing asked.
    tab->rowOf(1)->moreButton()->click();
    // The refusal comes as a toast with no question before it, so the page itself stays on top.
    choose("Delete");
    EXPECT_EQ(toasts.messages(),
        QStringList { "This category has subcategories, so it cannot be deleted" });
    EXPECT_EQ(nav->top(), page);

    // No bill anywhere: asked in the error colour, then deleted at once.
    tab->rowOf(2)->moreButton()->click();
    choose("Delete");
    auto *ask = top<NXDialogReact>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->titleLabel()->text(), "Delete");
    EXPECT_EQ(ask->messageLabel()->text(), "Are you sure you want to delete this category?");
    ask->confirmButton()->click();
    // The event marks the end of the delete, but the busy dialog may close a moment later, which
    // is why the page is waited for separately.
    ASSERT_TRUE(spinUntil([&events] { return events.count(QString(kEventCategoryDelete)) == 1; }));
    EXPECT_EQ(events.texts(), QStringList { "category.delete=2,0" });
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; })); // the busy dialog closed
    EXPECT_EQ(tabRowNames(tab), (QStringList { "Food", "Travel" }));
    EXPECT_FALSE(server.find(2).has_value());

    // Bills in it: the check page with the counts.
    server.billCounts.insert(11, { 2, 3 });
    // The row is looked up again after the delete, since the reload may have built new row
    // widgets, and it must be open before its cells can be tapped.
    expand(tab->rowOf(1));
    tapSub(tab->rowOf(1), "Lunch");
    choose("Delete");
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return top<CategoryDeleteCheckPage>() != nullptr; }));
    auto *check = top<CategoryDeleteCheckPage>();
    EXPECT_EQ(check->presenter()->category().id, 11);
    // These are the two numbers given to the fake server for id 11: 2 bills of the user and 3 of
    // others.
    EXPECT_EQ(check->presenter()->result().count, 2);
    EXPECT_EQ(check->presenter()->result().other, 3);
    nav->pop();
    // Only Rent's delete was announced; opening the check page and leaving it deletes nothing.
    EXPECT_EQ(events.events().size(), 1u);

    // A check that fails: told so, nothing opens.
    toasts.clear();
    // The check comes before the delete, so when it fails no delete may be sent. The count at the
    // end is still 1, from Rent.
    server.failWith(QStringLiteral("category/deletecheckv2"), 500, QStringLiteral("Busy"));
    tapSub(tab->rowOf(1), "Snacks");
    choose("Delete");
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] {
        return toasts.messages().contains("Operation failed, please try again later.");
    }));
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(requests("category/deletev2"), 1);
}

TEST_F(CategoryManagePageTest, LevelChangesAndMovesPickAParentAndStoreTheAnswer)
{
    EventRecorder events({ QString(kEventCategoryUpdate) });
    CategoryManagePage *page = open(0);
    CateManageSinglePage *tab = page->tab(0);

    // Rent under Travel: the picker offers first-level categories, never Rent itself.
    tab->rowOf(2)->moreButton()->click();
    choose("Change to level 2");
    auto *picker = qobject_cast<ChooseCategorySheetWidget *>(nav->top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->options().title, "Choose a parent category for \"Rent\"");
    // Travel is tapped within this call, so the title had to be checked before it. Food and Travel
    // are the first-level categories of type 0 without Rent.
    EXPECT_EQ(pickParent("Travel"), (QStringList { "Food", "Travel" }));
    ASSERT_TRUE(spinUntil([&events] { return events.events().size() == 1; }));
    EXPECT_EQ(events.texts(), QStringList { "category.update=0" });
    // The event can arrive while a dialog is still on top, so the test waits for the page before
    // it reads the rows.
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(tabRowNames(tab), (QStringList { "Food", "Travel" }));
    // The row of Travel now carries Rent, so the tab was built again from the stored answer.
    EXPECT_EQ(subNames(tab->rowOf(4)), QStringList { "Rent" });

    // Lunch to another parent: its own parent is not offered.
    expand(tab->rowOf(1));
    // Of the first-level categories only Food and Travel are left, as Rent now lies under Travel.
    // Food is the parent of Lunch and is left out, which leaves one choice.
    tapSub(tab->rowOf(1), "Lunch");
    choose("Move to other level 1");
    EXPECT_EQ(pickParent("Travel"), QStringList { "Travel" });
    ASSERT_TRUE(spinUntil([&events] { return events.events().size() == 2; }));
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(subNames(tab->rowOf(1)), QStringList { "Snacks" });
    // Lunch has sort 0 and Rent has sort 1, so Lunch comes first although it was moved later.
    EXPECT_EQ(subNames(tab->rowOf(4)), (QStringList { "Lunch", "Rent" })); // by their sort

    // Back to the first level after a confirmation.
    expand(tab->rowOf(4));
    tapSub(tab->rowOf(4), "Rent");
    choose("Change to level 1");
    auto *ask = top<NXDialogReact>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(
        ask->messageLabel()->text(), "Are you sure you want to change this category to level 1?");
    // This change needs no parent, so a question takes the place of the picker.
    ask->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&events] { return events.events().size() == 3; }));
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    // Only the return to the first level is checked, not the place that Rent gets there.
    EXPECT_TRUE(tabRowNames(tab).contains("Rent"));

    // A parent with sub-categories stays first-level: refused without a request.
    const int changes = requests("category/changelevel");
    // Snacks is still under Food after Lunch has moved away, and one sub-category is enough for
    // the refusal.
    tab->rowOf(1)->moreButton()->click();
    choose("Change to level 2");
    // The list holds this one message, so the three changes that succeeded showed no toast.
    EXPECT_EQ(toasts.messages(),
        QStringList { "This category has subcategories, so it cannot become a subcategory" });
    EXPECT_EQ(nav->top(), page);
    // Compared with the count taken just before, so the requests of the earlier changes do not
    // matter.
    EXPECT_EQ(requests("category/changelevel"), changes);
}
