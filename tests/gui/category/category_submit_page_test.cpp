// The category editor: the name and the icon of a single category, the batch of marked icons
// with its confirmation and duplicates, and the icon area while the library loads or is missing.

#include "base/book/user_session.h"
#include "base/category/cate_submit_presenter.h"
#include "base/kv/kv.h"
#include "gui/category/category_icon_grid.h"
#include "gui/category/category_icon_group_list.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_repeat_sheet.h"
#include "gui/category/category_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include "category_gui_fixture.h"
#include "support/fake_timers.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// Each test starts from the same two stored categories and the same icon library, opens the editor
// above the home page and works it through its widgets. Results are read from the widgets, from
// the requests the fake service kept and from the recorded toasts. A successful save closes the
// page, so the tests that save hold it in a QPointer and afterwards look only at the navigator,
// the service and the toasts.
class CategorySubmitPageTest : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        // Must be the user id that open() hands to the page, so that the session and the page work
        // on the same user's data.
        api.signIn(QStringLiteral("u1"));
        // The tips of the batch mode show until confirmed (each test's database has no library,
        // so the library is always fetched).
        KV::removeUser(CateSubmitPresenter::kMultipleTipsKey);
        // The database and the fake server get the same categories: tests read them back from the
        // database by id, while the server receives the submits. The third argument is the type;
        // Salary has 1, which is income.
        store({ cat(1, "Food", 0, 7), cat(3, "Salary", 1, 7) });
        server.add(cat(1, "Food", 0, 7));
        server.add(cat(3, "Salary", 1, 7));
        using Icon = FakeCategoryService;
        // The library is one flat list: an entry without a picture address starts a group, and the
        // entries after it belong to that group. This gives two groups, Food with Rice and Tea,
        // and Things with the nine icons added below.
        server.icons = { Icon::icon({}, {}, QStringLiteral("Food")),
            Icon::icon(QStringLiteral("Rice"), iconUrl(QStringLiteral("rice"))),
            Icon::icon(QStringLiteral("Tea"), iconUrl(QStringLiteral("tea"))),
            Icon::icon({}, {}, QStringLiteral("Things")) };
        // Nine icons let the batch test reach the eight that need a confirmation and still leave
        // one unmarked.
        for (int i = 1; i <= 9; ++i) {
            server.icons << Icon::icon(
                QStringLiteral("Thing%1").arg(i), iconUrl(QStringLiteral("t%1").arg(i)));
        }
    }

    // Opens the editor and lets its library load.
    CategorySubmitPage *open(CateSubmitArgs args)
    {
        auto *page = new CategorySubmitPage(
            std::move(args), UserSession::app(), dbp(), QStringLiteral("u1"));
        nav->push(page);
        // The load is held back by a delay on the fake clock; without this step it would not start
        // and the wait below would run out.
        timers.advance(CateSubmitPresenter::kLoadDelayMs);
        // The answer itself comes through the real event loop. The result of the wait is dropped,
        // so a load that hangs shows up only in the caller's own checks.
        spinUntil([page] { return !page->presenter()->loadState().get().isLoading(); });
        QCoreApplication::processEvents();
        return page;
    }

    // A picture address on the fake service (nothing is served there: the cells show letters).
    QString iconUrl(const QString &name) const
    {
        return api.service.url(QStringLiteral("icons/") + name + QStringLiteral(".png")).toString();
    }
    // The position counts within the group now shown, not within the whole library: with the
    // second group shown, 0 is Thing1. It must be below the number of cells.
    static void tapIcon(CategorySubmitPage *page, int position)
    {
        CategoryItemCell *cell = page->iconGrid()->cells().at(position);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }
    // click() runs the connected slots before it returns, so the next line of a test can already
    // use the cells of the new group.
    static void showGroup(CategorySubmitPage *page, int index)
    {
        page->groupList()->items().at(index)->click();
    }
    // One entry per cell of the shown group, in grid order; marks in a group that is not shown are
    // not covered.
    static QList<bool> marks(CategorySubmitPage *page)
    {
        QList<bool> out;
        for (CategoryItemCell *cell : page->iconGrid()->cells())
            out << cell->args().selected;
        return out;
    }
    // Members are built before SetUp runs, so the fake clock and the toast recorder are in place
    // before a page exists.
    FakeTimers timers;
    RecordingToasts toasts;
};

TEST_F(CategorySubmitPageTest, TappedIconsNameANewCategoryAndTheNameIsCheckedBeforeSaving)
{
    QPointer<CategorySubmitPage> page = open({ .bookId = 7, .type = 1 });
    EXPECT_EQ(page->appBar()->title(), "Add Parent Category");
    EXPECT_EQ(page->nameField()->placeholderText(), "Enter a category name");
    // The row for the batch mode exists only when something is added; the editing test expects a
    // null pointer here.
    ASSERT_NE(page->multipleRow(), nullptr);
    EXPECT_NE(page->shownIconArea(), page->loadingView());
    EXPECT_NE(page->shownIconArea(), page->emptyView());
    ASSERT_EQ(page->groupList()->items().size(), 2);
    ASSERT_EQ(page->iconGrid()->cells().size(), 2);
    // A wide window: six columns of large icons.
    EXPECT_EQ(page->iconGrid()->shape().columns, 6);

    // The name is still empty, so the tapped icon supplies it. Position 1 of the first group is
    // Tea.
    tapIcon(page, 1);
    EXPECT_EQ(page->nameField()->text(), "Tea");
    EXPECT_EQ(page->presenter()->chosenIcon.get(), iconUrl(QStringLiteral("tea")));
    // The user's own name survives a second tap on the same icon, even from another group.
    page->nameField()->setFocus();
    // The keys go in behind the filled-in "Tea", which makes the name "Tea time", one the user has
    // changed.
    QTest::keyClicks(page->nameField(), " time");
    showGroup(page, 1);
    EXPECT_EQ(page->groupList()->shown(), 1);
    EXPECT_EQ(page->iconGrid()->cells().size(), 9);
    showGroup(page, 0);
    tapIcon(page, 1);
    EXPECT_EQ(page->nameField()->text(), "Tea time");
    // A different icon does replace the name, even one the user has edited: "Tea time" becomes
    // "Rice". Only a tap on the icon already chosen leaves it alone.
    tapIcon(page, 0);
    EXPECT_EQ(page->nameField()->text(), "Rice");

    // At most 20 characters go in.
    page->nameField()->clear();
    // 26 letters are typed and the input stops at the 20th, "t"; the rest is dropped rather than
    // the whole text refused.
    QTest::keyClicks(page->nameField(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(page->nameField()->text(), "abcdefghijklmnopqrst");

    // Blanks only: refused without a request.
    page->nameField()->clear();
    QTest::keyClicks(page->nameField(), QStringLiteral("   "));
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    EXPECT_EQ(toasts.messages(), QStringList { "Enter a category name" });
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/submitv2")), 0);

    page->nameField()->clear();
    QTest::keyClicks(page->nameField(), QStringLiteral("Bonus"));
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    // The page closes only after the server has answered, so the test waits for the home page
    // instead of checking right after the click. The page may be gone from here on.
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    // The refusal from the blank name is still the first entry of the list, so only the last one
    // is compared.
    EXPECT_EQ(toasts.messages().last(), "Added");
    const auto sent = api.service.requestsTo(QStringLiteral("category/submitv2"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).field(QStringLiteral("v")), "Bonus");
    EXPECT_EQ(sent.at(0).field(QStringLiteral("t")), "1");
    EXPECT_EQ(sent.at(0).field(QStringLiteral("bookid")), "7");
}

// Enter in the name presses the bar's check: a valid name is sent and the page closes, blanks
// send nothing and say why.
TEST_F(CategorySubmitPageTest, EnterInTheNamePressesSave)
{
    struct Case
    {
        QString name;
        // Both Enter keys are covered because Qt reports them as different keys: Key_Return for
        // the main one, Key_Enter for the one on the keypad.
        int key;
        bool sent;
    };
    const QList<Case> cases = {
        { QStringLiteral("   "), Qt::Key_Return, false },
        { QStringLiteral("Bonus"), Qt::Key_Return, true },
        { QStringLiteral("Gift"), Qt::Key_Enter, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        toasts.clear();
        // The service keeps its requests across the loop, so each case compares with the count
        // before it: Bonus goes from 0 to 1, Gift from 1 to 2.
        const int before = api.service.requestCount(QStringLiteral("category/submitv2"));
        QPointer<CategorySubmitPage> page = open({ .bookId = 7, .type = 1 });
        page->nameField()->setFocus();
        page->nameField()->clear();
        QTest::keyClicks(page->nameField(), c.name);
        // A real keypad Enter carries the keypad modifier, so the test sends it too.
        QTest::keyClick(page->nameField(), static_cast<Qt::Key>(c.key),
            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (c.sent) {
            ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
            const auto sent = api.service.requestsTo(QStringLiteral("category/submitv2"));
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.last().field(QStringLiteral("v")), c.name);
        } else {
            // Gives a request or a closing page that was wrongly queued the chance to happen
            // before the checks that nothing did.
            QCoreApplication::processEvents();
            EXPECT_EQ(toasts.messages(), QStringList { "Enter a category name" });
            EXPECT_EQ(api.service.requestCount(QStringLiteral("category/submitv2")), before);
            EXPECT_EQ(nav->top(), page.data());
            // A refused page stays on top; it has to go so that the next case starts from the home
            // page again.
            nav->pop();
        }
    }
}

TEST_F(CategorySubmitPageTest, EditingKeepsTheNameAndSendsTheCategorysType)
{
    Category salary = *CategoryDao(dbp()).findById(3);
    // No type is passed here; the one that is sent must come from the category itself.
    QPointer<CategorySubmitPage> page = open({ .category = salary });
    EXPECT_EQ(page->appBar()->title(), "Edit Category");
    EXPECT_EQ(page->multipleRow(), nullptr);
    EXPECT_EQ(page->nameField()->text(), "Salary");
    // Unlike in a new category, the icon changes and the name stays, because the category already
    // has a name of its own.
    tapIcon(page, 0);
    EXPECT_EQ(page->nameField()->text(), "Salary");
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(toasts.messages().last(), "Saved");
    const auto sent = api.service.requestsTo(QStringLiteral("category/submitv2"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).field(QStringLiteral("t")), "1"); // income stays income
    EXPECT_EQ(sent.at(0).field(QStringLiteral("icon")), iconUrl(QStringLiteral("rice")));
}

TEST_F(CategorySubmitPageTest, BatchOfMarkedIconsIsConfirmedFromEightAndShowsDuplicates)
{
    Category food = *CategoryDao(dbp()).findById(1);
    QPointer<CategorySubmitPage> page = open({ .parent = food });
    EXPECT_EQ(page->appBar()->title(), "Add Subcategory");
    ASSERT_NE(page->parentRow(), nullptr);
    // isVisibleTo asks whether the hint would show together with the page, so the answer does not
    // depend on the window really being on screen.
    EXPECT_FALSE(page->parentHint()->isVisibleTo(page));

    // The switch shows the tips first; the mode hides the name row.
    page->multipleSwitch()->click();
    auto *tips = top<NXDialogReact>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->titleLabel()->text(), "Tips");
    EXPECT_EQ(tips->cancelButton(), nullptr);
    EXPECT_EQ(tips->confirmButton()->text(), "Got it");
    tips->confirmButton()->click();
    EXPECT_TRUE(page->presenter()->multipleMode.get());
    EXPECT_FALSE(page->nameRow()->isVisibleTo(page));
    EXPECT_TRUE(page->parentHint()->isVisibleTo(page));
    // Confirming the tips is remembered for the user, which is why the mode can be switched on
    // again further down without a dialog.
    EXPECT_FALSE(CateSubmitPresenter::needsMultipleTips());

    // Nothing marked: refused.
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    EXPECT_EQ(toasts.messages(), QStringList { "Select the categories to add" });

    showGroup(page, 1);
    for (int i = 0; i < 8; ++i)
        tapIcon(page, i);
    tapIcon(page, 7); // unmarked again
    EXPECT_EQ(
        marks(page), (QList<bool> { true, true, true, true, true, true, true, false, false }));
    // Seven marks are left after the second tap on Thing8; Thing9 makes them eight, the smallest
    // number that is asked about.
    tapIcon(page, 8);
    // From now on the server treats Thing2, one of the marked icons, as a name that already
    // exists.
    server.existingNames = { QStringLiteral("Thing2") };
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    auto *ask = top<NXDialogReact>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->messageLabel()->text(), "Add the 8 selected categories?");
    // The request must wait for the answer to the dialog, so none may have gone out yet.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/submitmultiple")), 0);
    ask->confirmButton()->click();

    // Duplicates: the sheet lists them, the marks are gone, the page stays.
    ASSERT_TRUE(spinUntil([this] { return top<CategoryRepeatSheet>() != nullptr; }));
    auto *repeats = top<CategoryRepeatSheet>();
    ASSERT_EQ(repeats->cells().size(), 1);
    EXPECT_EQ(repeats->cells().at(0)->args().text, "Thing2");
    // The marks are cleared although the page stays open, so the second batch below starts from
    // nothing.
    EXPECT_FALSE(marks(page).contains(true));
    repeats->confirmButton()->button()->click();
    ASSERT_TRUE(spinUntil([this, &page] { return nav->top() == page; }));
    const auto sent = api.service.requestsTo(QStringLiteral("category/submitmultiple"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).field(QStringLiteral("parentid")), "1");

    // The row toggles the mode without the tips; seven icons go at once and close the page.
    QTest::mouseClick(page->multipleRow(), Qt::LeftButton, {}, QPoint(20, 20));
    // The mode was on, so a click on the row near its left edge turns it off.
    EXPECT_FALSE(page->presenter()->multipleMode.get());
    page->multipleSwitch()->click();
    EXPECT_TRUE(page->presenter()->multipleMode.get());
    EXPECT_EQ(top<NXDialogReact>(), nullptr);
    server.existingNames.clear();
    // The second group is still shown, so these are Thing1 to Thing7. Seven is one below the
    // limit, and the save goes through without a dialog.
    for (int i = 0; i < 7; ++i)
        tapIcon(page, i);
    qobject_cast<QAbstractButton *>(page->saveButton())->click();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    // The count covers both batches: the one with eight icons and this one.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/submitmultiple")), 2);
}

TEST_F(CategorySubmitPageTest, IconAreaShowsTheSpinnerThenTheGroupsOrAHintWithARetry)
{
    server.failWith(QStringLiteral("category/iconlist"), 500, QStringLiteral("Busy"));
    // Built by hand instead of through open(), which would run past the delay and leave no moment
    // to see the spinner.
    auto *page
        = new CategorySubmitPage({ .bookId = 7 }, UserSession::app(), dbp(), QStringLiteral("u1"));
    nav->push(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->shownIconArea(), page->loadingView());
    timers.advance(CateSubmitPresenter::kLoadDelayMs);
    ASSERT_TRUE(spinUntil([page] { return !page->presenter()->loadState().get().isLoading(); }));
    EXPECT_EQ(page->shownIconArea(), page->emptyView());
    EXPECT_EQ(page->retryButton()->text(), "Refresh");

    // A new fake on the same service takes over the addresses, so the icon list is answered again
    // instead of failing. It starts without the library, which is copied from the first fake.
    FakeCategoryService answering(api.service);
    answering.icons = server.icons;
    page->retryButton()->click();
    // Waits for the groups, not for the end of loading: the failed load has already ended, so that
    // condition could hold before the retry has brought anything.
    ASSERT_TRUE(spinUntil([page] { return !page->presenter()->groups.get().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_NE(page->shownIconArea(), page->emptyView());
    EXPECT_NE(page->shownIconArea(), page->loadingView());
    EXPECT_EQ(page->iconGrid()->cells().size(), 2);
}
