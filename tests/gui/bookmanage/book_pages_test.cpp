// The book list page, the join page and the invitation code sheet in a window: a tap that
// switches closes the list and one that does not leaves it open, the copy flow with its loading
// dialog, the two steps of joining, copying before a code arrived; and their screenshots.

#include "gui/book/book_submit_page.h"
#include "gui/bookmanage/book_invite_code_sheet.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/bookmanage/book_list_page.h"
#include "gui/bookmanage/join_book_page.h"

#include "base/book/book_list_presenter.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_invite_code_state.h"
#include "base/bookmanage/book_list_page_presenter.h"
#include "base/bookmanage/join_book_presenter.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/list_sheet_model.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/base_page.h"
#include "gui/navigation/overlay_route_host.h"
#include "support/fake_api.h"
#include "support/fake_book_join_service.h"
#include "support/fake_book_service.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/option_sheet_rows.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace book_pages_test {
namespace {

// By default the book is visible with a plain cover, so no test waits for a picture it did not ask
// for.
Book book(qint64 id, const QString &name, int visible = 1, const QString &cover = "-")
{
    Book b(id, QStringLiteral("u1"), name);
    b.visible = visible;
    b.cover = cover;
    // The sort value follows the id, which lets tests address tiles by position: of books 1 and 2,
    // tile 0 is book 1.
    b.sort = int(id);
    return b;
}

class BookPagesTest : public KitWindowTest
{
protected:
    // Each test gets a new database file in its own temporary folder. The global manager is
    // pointed at it, and the signed-in user is the "u1" that owns the books made by the helper
    // above.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("books.db")), QString());
        BookManager::bookManager().setDatabase(db.get());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    }
    // The order matters: the window with its pages goes first, then running requests are waited
    // for, and only then is the manager detached from the database. The manager outlives the
    // fixture, so a pointer left in it would refer to a database already destroyed.
    void TearDown() override
    {
        KitWindowTest::TearDown();
        FakeApi::waitForRequestsToEnd();
        api.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }
    // Stores `books` as the fresh list of every type and makes the first current.
    void store(const QList<Book> &books)
    {
        // The books are written before the manager is initialised and switched, so both steps run
        // with the rows already in the database. The list must not be empty, because its first
        // book becomes the current one.
        BookListPresenter(UserSession::app(), db.get()).saveNewBookList(books, -1);
        BookManager::bookManager().init();
        BookManager::bookManager().switchBook(books.first(), false);
    }
    // Type 1 lists the visible books and type 0 the hidden ones. The page is returned once its
    // presenter has loaded, even if that load was refused, so callers that expect tiles still
    // check for them.
    BookListPage *openList(int type = 1)
    {
        auto *page = new BookListPage(UserSession::app(), type, false, db.get());
        nav->push(page);
        EXPECT_TRUE(spinUntil([page] { return page->presenter()->loaded(); }));
        spinFor(20); // the tiles' places
        return page;
    }

    // Members are destroyed in reverse order, so the database closes before its folder is removed.
    // The two fake services below are built on api.service, and the join service also on the
    // books, so they have to stay declared after what they use.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
    FakeBookService books { api.service };
    FakeBookJoinService join { api.service, books };
};

} // namespace

TEST_F(BookPagesTest, ATapThatSwitchesClosesTheListAndOthersLeaveItOpen)
{
    store({ book(1, "Daily"), book(2, "Trip"), book(3, "Old", 0) });
    BookListPage *page = openList();
    // "Old" is stored with visible 0, so the list of type 1 shows only two of the three books.
    ASSERT_EQ(page->tiles().size(), 2);
    EXPECT_TRUE(page->tiles().at(0)->isSelected());
    EXPECT_EQ(page->columns(), 1) << "the desktop layout has one column";

    QTest::mouseClick(page->tiles().at(0), Qt::LeftButton);
    // Events run for a moment so that a page closing by mistake would have the time to do so
    // before the check.
    spinFor(20);
    EXPECT_EQ(nav->top(), page) << "the current book leaves the page open";

    QTest::mouseClick(page->tiles().at(1), Qt::LeftButton);
    // The page may already be gone when the switch is through, so its pointer is only compared
    // here and not followed.
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() != page; }));
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 2);

    // The hidden list: its book only says that it cannot be chosen.
    BookListPage *hidden = openList(0);
    ASSERT_EQ(hidden->tiles().size(), 1);
    EXPECT_TRUE(hidden->appBar()->options().actions.isEmpty());
    QTest::mouseClick(hidden->tiles().at(0), Qt::LeftButton);
    spinFor(20);
    EXPECT_EQ(nav->top(), hidden);
    EXPECT_EQ(api.toasts.messages().last(), "Cannot select hidden books");
    // With one hidden book present the placeholder for an empty hidden list must stay out of
    // sight.
    EXPECT_FALSE(hidden->hiddenPlaceholder()->isVisible());
}

TEST_F(BookPagesTest, AFailedLoadOffersRetryAndF5AndAPullAskTheServerPastTheStamp)
{
    store({ book(1, "Daily") }); // fresh stamps, no hidden book
    // The handler below captures this flag and the list by reference, so the test changes the
    // server's answer halfway through by assigning to them.
    bool refuse = true;
    QList<Book> hiddenOnServer;
    api.service.on(QStringLiteral("book/list"), [&](const FakeService::Request &) {
        if (refuse)
            return FakeService::Reply::error(500, QStringLiteral("Service busy"));
        FakeService::Json list = FakeService::Json::array();
        for (const Book &b : hiddenOnServer)
            list.push_back(b.toJson());
        return FakeService::Reply::ok(FakeService::Json { { "list", list } });
    });

    // Nothing hidden is stored, so the list asks the server, which refuses: why, and Retry.
    BookListPage *hidden = openList(0);
    ASSERT_TRUE(spinUntil([hidden] { return hidden->emptyView()->isVisible(); }));
    // The reason carries the server's own message, so the user sees why the list is empty. The
    // placeholder for having no hidden books must not appear, since a refused load does not tell
    // whether there are any.
    EXPECT_EQ(hidden->emptyView()->reason(), EmptyReason::failed("Service busy"));
    EXPECT_FALSE(hidden->hiddenPlaceholder()->isVisible());
    ASSERT_NE(hidden->emptyView()->actionButton(), nullptr);

    refuse = false;
    hiddenOnServer = { book(3, "Old", 0) };
    hidden->emptyView()->actionButton()->click(); // "Retry"
    ASSERT_TRUE(spinUntil([hidden] { return hidden->tiles().size() == 1; }));
    EXPECT_FALSE(hidden->emptyView()->isVisible());

    // Within the 12-hour stamp F5 and a pull still ask the server.
    hiddenOnServer << book(4, "Older", 0);
    // Taken after the refused load and the retry, so the counts below measure only what F5 and the
    // pull add.
    const int asked = api.service.requestCount(QStringLiteral("book/list"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // The event is delivered directly to the page, so the test does not depend on which widget has
    // the keyboard focus.
    QCoreApplication::sendEvent(hidden, &f5);
    ASSERT_TRUE(spinUntil([hidden] { return hidden->tiles().size() == 2; }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("book/list")), asked + 1);
    // The tiles can be there before the indicator has stopped. Waiting for it makes the next
    // refresh start from rest, so that it counts as a request of its own.
    ASSERT_TRUE(spinUntil([hidden] { return !hidden->refreshIndicator()->isRefreshing(); }));
    hidden->refreshIndicator()->showAndRefresh(); // what a pull past its threshold runs
    ASSERT_TRUE(spinUntil([hidden] { return !hidden->refreshIndicator()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("book/list")), asked + 2);
    // The request has to ask for the same type the page was opened with, 0 for the hidden books.
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("book/list"))->field("t"), "0");
}

TEST_F(BookPagesTest, CopyingShowsTheCopyAtTheEndAndAlwaysClosesTheLoadingDialog)
{
    store({ book(1, "Daily"), book(2, "Trip") });
    // The fake server can only copy a book it knows. Book 2 is therefore added on its side as well
    // as in the local store, while 99 below is in neither and gets refused.
    books.books.append(book(2, "Trip").toJson());
    BookListPage *page = openList();
    page->copyBook(2);
    // The dialog must be on top as soon as copyBook returns, before any event has run, and a click
    // beside it must not close it while the copy is under way.
    auto *loading = qobject_cast<LoadingDialog *>(nav->top());
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->cancelOnTouchOutSide());
    ASSERT_TRUE(spinUntil([page] { return page->tiles().size() == 3; }));
    EXPECT_EQ(page->tiles().last()->book().name, "Trip");
    // The new tile and the closing of the dialog are waited for separately, because the tile may
    // appear while the dialog is still up.
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));

    page->copyBook(99); // refused
    // A refusal has to take the dialog away too, or the list would stay blocked behind it; the
    // number of tiles shows that nothing was added.
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(page->tiles().size(), 3);
}

TEST_F(BookPagesTest, JoiningMovesToTheBookAndClosesOnceJoined)
{
    store({ book(1, "Daily") });
    // The book belongs to another user and exists only on the fake server, so finding it in the
    // local database at the end proves that joining stored it.
    Book shared(40, QStringLiteral("u9"), QStringLiteral("Family"));
    shared.cover = QStringLiteral("-");
    books.books.append(shared.toJson());
    int syncs = 0;
    auto *page = new JoinBookPage(UserSession::app(), false, db.get(), [&syncs] { ++syncs; });
    // The pointer turns null when the page is deleted, which is how the test notices that the page
    // has closed itself.
    QPointer<JoinBookPage> guard(page);
    nav->push(page);
    EXPECT_EQ(page->step(), 0);

    // A refused code, the button pressed with the mouse: the toast, and the field has the keys
    // back with the code selected (a short one here, one the service knows no book by next).
    nav->window()->activateWindow();
    QLineEdit *field = page->codeField()->lineEdit();
    ASSERT_NE(field, nullptr);
    // The first code has seven digits and fails on its length; the second has the right eight but
    // belongs to no book.
    for (const char *code : { "1234567", "87654321" }) {
        SCOPED_TRACE(code);
        api.toasts.clear();
        page->codeField()->setText(QString::fromLatin1(code));
        clickThroughWindow(page->queryButton(), page->queryButton()->rect().center());
        // The button stops loading when the query has ended, so the toast and the focus are
        // checked only after that.
        ASSERT_TRUE(spinUntil([page] { return !page->queryButton()->isLoading(); }));
        EXPECT_EQ(api.toasts.messages().size(), 1);
        if (qstrlen(code) < 8) {
            EXPECT_EQ(api.toasts.messages(), QStringList { "Invitation code should be 8 digits" });
        }
        // A widget has focus only in an active window, hence the activation before the loop. With
        // the code selected, typing replaces it at once.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), QString::fromLatin1(code));
        EXPECT_EQ(page->step(), 0);
    }

    // A code issued for book 40 leads to the second step, where the tile is a mere preview without
    // a more button.
    page->codeField()->setText(join.issue(40));
    QTest::mouseClick(page->queryButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([page] { return page->step() == 1; }));
    ASSERT_NE(page->bookTile(), nullptr);
    EXPECT_EQ(page->bookTile()->book().name, "Family");
    EXPECT_EQ(page->bookTile()->moreButton(), nullptr);

    QTest::mouseClick(page->joinButton(), Qt::LeftButton);
    // The lambda looks only at the guard, since the page itself must not be touched once it may be
    // deleted. The callback has to have run exactly once by then.
    ASSERT_TRUE(spinUntil([&guard] { return !guard; }));
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(BookDao(db.get()).findById(40));
}

TEST_F(BookPagesTest, ClickToCopyBeforeTheCodeCopiesNothing)
{
    store({ book(1, "Daily") });
    books.books.append(book(1, "Daily").toJson());
    // A known text in the clipboard shows whether the early click overwrites it, be it with an
    // empty string.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    api.service.on(QStringLiteral("book/invitecode"), [](const FakeService::Request &) {
        return FakeService::Reply::ok(FakeService::Json { { "v", "87654321" } });
    });
    auto *sheet = new BookInviteCodeSheet(1, UserSession::app());
    whenDone(showSheet(home, sheet), home, [](const QVariant &) {});
    // Before the answer.
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    // The test has not spun the event loop since the sheet opened, so the code is not there yet.
    // The click must leave the clipboard alone and also show no toast claiming a copy.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(api.toasts.messages().isEmpty());
    ASSERT_TRUE(spinUntil([sheet] { return sheet->codeLabel()->text() == "87654321"; }));
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "87654321");
}

// The sheet of the book list's add button and the invitation sheet each say what they are for in
// a title and can be closed by their close button, on a phone's bottom sheet and in the
// desktop's dialog.
TEST_F(BookPagesTest, TheAddAndInvitationSheetsHaveATitleAndACloseButton)
{
    store({ book(1, "Daily") });
    api.service.on(QStringLiteral("book/invitecode"), [](const FakeService::Request &) {
        return FakeService::Reply::ok(FakeService::Json { { "v", "87654321" } });
    });
    // The sheet passed in has to be the top route: one click on its close button must lower the
    // navigator's depth by exactly one, so the page below stays open.
    const auto closesBy = [this](QWidget *sheet, const char *what) {
        SCOPED_TRACE(what);
        auto *close = sheet->findChild<QAbstractButton *>(QStringLiteral("sheetClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        const int depth = nav->depth();
        QTest::mouseClick(close, Qt::LeftButton);
        flushDeletes();
        EXPECT_EQ(nav->depth(), depth - 1);
    };
    // The narrow window shows the sheets from the bottom and the wide one shows them as dialogs.
    for (const QSize window : { QSize(360, 740), QSize(1600, 900) }) {
        SCOPED_TRACE(window.width());
        nav->resize(window);
        BookListPage *page = openList();
        page->showAddSheet();
        auto *sheet = top<SimpleOptionListSheet>();
        ASSERT_NE(sheet, nullptr);
        // The title is not there at once after the sheet opens, so it is waited for before the
        // cast.
        ASSERT_TRUE(spinUntil([sheet] { return sheet->titleView() != nullptr; }));
        auto *title = qobject_cast<SheetTitleWidget *>(sheet->titleView());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->titleLabel()->text(), "Add Book");
        closesBy(sheet, "add sheet");

        auto *invite = new BookInviteCodeSheet(1, UserSession::app());
        whenDone(showSheet(home, invite), home, [](const QVariant &) {});
        EXPECT_EQ(invite->header()->titleLabel()->text(), "Invitation Code");
        closesBy(invite, "invitation sheet");
        // Both sheets have been closed by their buttons by now, so this removes the list page and
        // the next window size starts from the home page again.
        nav->pop();
        flushDeletes();
    }
}

// Over the book's settings in a dialog, the invitation sheet takes the lower dialog's size: its
// header keeps its own height at the top (it was stretched, its close button drawn half-way
// down), the code sits in the middle and the copy button at the foot.
TEST_F(BookPagesTest, TheInvitationSheetOverALargerDialogKeepsItsHeaderAtTheTop)
{
    // Its size hint of 520 x 700 makes the lower dialog much taller than the invitation sheet
    // needs, which gives the sheet spare height to hand out.
    class TallPage : public BasePage
    {
    public:
        QSize sizeHint() const override { return { 520, 700 }; }
    };
    store({ book(1, "Daily") });
    api.service.on(QStringLiteral("book/invitecode"), [](const FakeService::Request &) {
        return FakeService::Reply::ok(FakeService::Json { { "v", "87654321" } });
    });
    nav->resize(1380, 900);
    auto *below = new TallPage;
    showSheet(home, below, { .showAsDialog = true });
    auto *sheet = new BookInviteCodeSheet(1, UserSession::app());
    whenDone(showSheet(home, sheet, { .showAsDialog = true }), home, [](const QVariant &) {});
    ASSERT_TRUE(spinUntil([sheet] { return sheet->codeLabel()->text() == "87654321"; }));
    // The dialog's entry has to be over before positions are measured.
    spinFor(350);
    // Unless the sheet has really taken the lower dialog's height, the checks of position below
    // would prove nothing.
    ASSERT_GE(sheet->height(), 600);
    auto *header = sheet->findChild<SimpleSheetHeaderWidget *>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->y(), 0);
    // A minimum height above the size hint is legitimate, so the larger of the two is the limit;
    // anything beyond it means the header was stretched.
    EXPECT_LE(header->height(), std::max(header->sizeHint().height(), header->minimumHeight()));
    // The label may sit inside other widgets, so its centre is mapped to the sheet. At a height of
    // 700 the middle must lie between 175 and 525, and the copy button must end below 640.
    const int codeMiddle
        = sheet->codeLabel()->mapTo(sheet, sheet->codeLabel()->rect().center()).y();
    EXPECT_GT(codeMiddle, sheet->height() / 4);
    EXPECT_LT(codeMiddle, sheet->height() * 3 / 4);
    const QRect copy(sheet->copyButton()->mapTo(sheet, QPoint()), sheet->copyButton()->size());
    EXPECT_GT(copy.bottom(), sheet->height() - 60);
    // The upper dialog is closed before the one it covers.
    closeRoute(sheet);
    closeRoute(below);
}

// The hidden books after a refused load: why, and "Retry" (book_list_failed_*).
// The New-book sheet's hints are whole: each wraps onto the lines it needs and its row grows,
// on a phone's bottom sheet and in the desktop's dialog, in both languages.
TEST_F(BookPagesTest, TheNewBookSheetShowsItsHintsWhole)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    store({ book(1, "Daily") });
    for (const QSize window : { QSize(360, 740), QSize(1200, 800) }) {
        nav->resize(window);
        BookListPage *page = openList();
        forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
            // The sheet is opened anew for each theme and language, so its rows are built with the
            // texts of that language.
            page->showAddSheet();
            auto *sheet = top<SimpleOptionListSheet>();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(spinUntil([sheet] { return sheet->model()->itemCount() == 3; }));
            spinFor(350); // the sheet's entry and the list's delayed layout
            QListView *list = sheet->listView();
            // Wrapping depends on the width the rows really have, which is that of the viewport
            // and not of the whole list.
            const int width = list->viewport()->width();
            for (int i = 0; i < 3; ++i) {
                const ListSheetRow row = sheet->model()->rowAt(i);
                const QStringList lines = ListSheetDelegate::subtitleLines(row, width);
                SCOPED_TRACE(row.subtitle.toStdString());
                // A line break may swallow a space, so spaces are removed on both sides: "a b"
                // wrapped into "a" and "b" still matches. A hint that was cut short or ended in an
                // ellipsis would not.
                EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                    QString(row.subtitle).remove(QLatin1Char(' ')));
                // The height the view has laid out is compared with the one the delegate asks for,
                // so a row still at an outdated height is noticed.
                EXPECT_EQ(list->visualRect(sheet->model()->index(i)).height(),
                    ListSheetDelegate::rowHeight(row, width));
            }
            // A scroll range of 0 means that the whole list fits into the sheet.
            EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "every row in sight";
            if (window.width() < 500) {
                EXPECT_TRUE(saveWidgetScreenshot(
                    nav, shots + QStringLiteral("/book_add_sheet_%1.png").arg(v.suffix())));
            }
            nav->pop();
            flushDeletes();
        });
        nav->pop();
        flushDeletes();
    }
}

// Without its pictures (every address off this machine is refused here, as offline) the New-book
// sheet's rows show no empty box: each row's text starts at the row's left margin.
TEST_F(BookPagesTest, TheNewBookSheetLeavesOutPicturesThatFail)
{
    store({ book(1, "Daily") });
    nav->resize(360, 740);
    BookListPage *page = openList();
    page->showAddSheet();
    auto *sheet = top<SimpleOptionListSheet>();
    ASSERT_NE(sheet, nullptr);
    // The helper checks all three rows of the sheet.
    expectRowsStartAtTheMargin(sheet, nav, 3);
}

// On the desktop the book editor opened from the book list's dialog covers that dialog whole, so
// no part of the list (its app bar at the sides) shows around it, at the window widths that
// show the list as a dialog (book_submit_over_list_*).
TEST_F(BookPagesTest, TheNewBookDialogCoversTheBookListDialog)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    store({ book(1, "Daily"), book(2, "Trip") });
    // Climbs from a page to the overlay host around it and returns that host's frame, or null if
    // the page is not in an overlay. The frames are what has to cover one another, not the pages
    // inside them.
    const auto frameOf = [](QWidget *page) {
        for (QWidget *w = page; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<OverlayRouteHost *>(w))
                return host->frame();
        }
        return static_cast<QWidget *>(nullptr);
    };
    for (const QSize window : { QSize(1600, 900), QSize(1200, 800) }) {
        SCOPED_TRACE(window.width());
        nav->resize(window);
        forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
            whenDone(showSheet(home, new BookListPage(UserSession::app(), 1, true, db.get()),
                         { .showAsDialog = true }),
                home, [](const QVariant &) {});
            auto *list = top<BookListPage>();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(spinUntil([list] { return list->tiles().size() == 2; }));
            BookSubmitPage *editor = BookSubmitPage::show(home, nullptr, UserSession::app());
            spinFor(350); // the dialog's entry
            QWidget *under = frameOf(list);
            QWidget *over = frameOf(editor);
            ASSERT_NE(under, nullptr);
            ASSERT_NE(over, nullptr);
            // A rectangle contains itself, so with one shared frame the next check would pass
            // without saying anything.
            ASSERT_NE(under, over);
            // Equal frames pass as well, since the editor only has to leave nothing of the list
            // uncovered. It must also stay within the window, so growing without limit is no way
            // to meet this.
            EXPECT_TRUE(over->geometry().contains(under->geometry()))
                << over->width() << " x " << over->height() << " over " << under->width() << " x "
                << under->height();
            EXPECT_TRUE(nav->rect().contains(over->geometry()));
            if (window.width() == 1200) {
                EXPECT_EQ(meanLightness(renderWidget(editor)) < 0.5, v.dark);
                EXPECT_TRUE(saveWidgetScreenshot(
                    nav, shots + QStringLiteral("/book_submit_over_list_%1.png").arg(v.suffix())));
            }
            // The editor lies on top, so it closes first; both must be gone before the next look
            // opens its own pair.
            closeRoute(editor);
            closeRoute(list);
            flushDeletes();
        });
    }
}

TEST_F(BookPagesTest, ScreenshotsOfAFailedLoad)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    store({ book(1, "Daily") });
    // No hidden book is stored, so each page opened below asks the server and meets this refusal
    // again.
    api.service.on(QStringLiteral("book/list"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Service busy"));
    });
    nav->resize(420, 760);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        BookListPage *hidden = openList(0);
        ASSERT_TRUE(spinUntil([hidden] { return hidden->emptyView()->isVisible(); }));
        spinFor(50);
        EXPECT_EQ(meanLightness(renderWidget(nav)) < 0.5, v.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/book_list_failed_%1.png").arg(v.suffix())));
        nav->pop();
        flushDeletes();
    });
}

TEST_F(BookPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    FakeImageCloud cloud(api.service);
    NetworkImageCache::instance().clear();
    QImage picture(1040, 420, QImage::Format_RGB32);
    {
        // The block ends the painter before the picture is encoded.
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 1040, 420);
        gradient.setColorAt(0, QColor(0x2E, 0x7D, 0x6B));
        gradient.setColorAt(1, QColor(0xE0, 0xB3, 0x4A));
        painter.fillRect(picture.rect(), gradient);
    }
    cloud.putImage(QStringLiteral("cover1"), image_files::encode(picture, "png"));
    const QString cover = cloud.imageHost() + QStringLiteral("cover1!webporigin");
    Book family = book(3, "Family", 1, cover);
    // The member list and the count are separate fields, so both are filled in to agree with each
    // other.
    family.members = QList<BookMember> { BookMember(3, QStringLiteral("u1"), "Lin", ""),
        BookMember(3, QStringLiteral("u9"), "Bo", "") };
    family.membercount = 2;
    store({ book(1, "Daily"), book(2, "Trip", 1, cover), family });
    // The join page looks the book up on the server, so the fake service has to know it too.
    books.books.append(family.toJson());
    nav->resize(1200, 800);

    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        // As `BookListPage::start` opens it on the desktop layout, over this test's database.
        whenDone(showSheet(home, new BookListPage(UserSession::app(), 1, true, db.get()),
                     { .showAsDialog = true }),
            home, [](const QVariant &) {});
        auto *page = top<BookListPage>();
        ASSERT_NE(page, nullptr);
        // On a timeout the message gives the number of tiles and of the presenter's books, which
        // tells missing data from tiles that were not built. value_or covers a presenter that has
        // no list yet.
        ASSERT_TRUE(spinUntil([page] { return page->tiles().size() == 3; }))
            << page->tiles().size() << " "
            << page->presenter()->books().get().value_or(QList<Book>()).size();
        // Tile 1 is "Trip", the first book with a picture; "Family" uses the same address.
        ASSERT_TRUE(spinUntil([page] { return page->tiles().at(1)->showsOwnCover(); }));
        spinFor(50);
        // Depth counts the routes, so the topmost one has the index depth - 1.
        EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Dialog);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/book_list_page_%1.png").arg(v.suffix())));
        nav->pop();

        auto *joinPage = new JoinBookPage(UserSession::app(), false, db.get(), [] {});
        nav->push(joinPage);
        spinFor(20);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/join_book_page_%1.png").arg(v.suffix())));
        // The page is taken only as far as the found book and the join button is not pressed, so
        // the stored list still has its three books for the next look.
        joinPage->codeField()->setText(join.issue(3));
        QTest::mouseClick(joinPage->queryButton(), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([joinPage] { return joinPage->step() == 1; }));
        // Reaching the second step does not mean that the cover has arrived, so the picture is
        // waited for separately before the screenshot.
        ASSERT_TRUE(spinUntil([joinPage] { return joinPage->bookTile()->showsOwnCover(); }));
        spinFor(20);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/join_book_page_found_%1.png").arg(v.suffix())));
        nav->pop();
    });
}

} // namespace book_pages_test
