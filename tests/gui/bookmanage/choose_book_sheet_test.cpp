// The book chooser sheet: the books of its list type with their labels, the stored list first
// and the server's when due, taps in single and multiple choice reaching the opener with the
// choice updated, "Select all", the "Manage" action, and its screenshots.

#include "base/book/user_session.h"
#include "base/database/database.h"
#include "gui/bookmanage/book_item_for_choose_widget.h"
#include "gui/bookmanage/book_labels.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/navigator.h"

#include "base/book/book_manager.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/database/book_dao.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/page_registry.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace choose_book_sheet_test {
namespace {

using Json = FakeService::Json;

// The owner is fixed to u1, the user SetUp signs in. The defaults make a shown book with a single
// member, so a test spells out only what differs.
Book bookOf(qint64 id, const QString &name, int visible = 1, int members = 1, int sort = 0)
{
    Book book(id, QStringLiteral("u1"), name);
    book.visible = visible;
    book.membercount = members;
    book.sort = sort;
    book.cover = QStringLiteral("-");
    return book;
}

// Keeps the order of the books, so a comparison with these names checks the sorting as well as the
// content.
QStringList namesOf(const QList<Book> &books)
{
    QStringList names;
    for (const Book &book : books)
        names << book.name;
    return names;
}

// Searches every descendant of the sheet by the exact text shown. The null result matters too: one
// test uses it to prove that an action is absent.
QAbstractButton *actionButton(QWidget *sheet, const QString &text)
{
    for (auto *button : sheet->findChildren<QAbstractButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class ChooseBookSheetTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. The database is then handed to the manager before the
        // sign-in and init(), and rows are saved only once all three are in place.
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        database = DBProvider::openDatabase(dir.filePath(QStringLiteral("books.db")), QString());
        BookManager::bookManager().setDatabase(database.get());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
        // Shown: Home, Family (shared by three); hidden: Old. Another user's book is not listed.
        BookDao(database.get())
            .saveAll(QList<Book> { bookOf(1, QStringLiteral("Home"), 1, 1, 0),
                bookOf(2, QStringLiteral("Family"), 1, 3, 1),
                bookOf(3, QStringLiteral("Old"), 0, 1, 2), Book(4, QStringLiteral("u2")) });
        // The stored lists are fresh: no server load unless a test makes one due.
        recordExpire(BookListPresenter::refreshKey(1));
        // With both stamps recorded a test can expect zero requests. The server test removes the
        // stamp for 1 again to force a load.
        recordExpire(BookListPresenter::refreshKey(0));
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        api.signOut();
        BookManager::bookManager().init();
        // The manager is reached through a static accessor and outlives this fixture, so its raw
        // pointer is cleared before the database member is destroyed.
        BookManager::bookManager().setDatabase(nullptr);
    }

    // Returns once the sheet has stopped loading, so callers can read items and tap rows at once.
    // Tests that open a second sheet first close the old one and flush its deletion.
    ChooseBookSheet *open(ChooseBookArgs args)
    {
        // The handler must be filled in before args is moved into the sheet. A test that passes
        // its own handler leaves taps empty.
        if (!args.onChoose) {
            args.onChoose = [this](const Book &book) { taps << book.name; };
        }
        auto *sheet = new ChooseBookSheet(std::move(args), UserSession::app(), database.get());
        showSheet(home, sheet);
        spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

    void tapRow(ChooseBookSheet *sheet, int row)
    {
        // An item view takes mouse events on its viewport, and visualRect() is in viewport
        // coordinates, so the centre can be clicked directly. The row has to be scrolled into
        // view.
        QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
            sheet->listView()->visualRect(sheet->model()->index(row, 0)).center());
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after dir: members are destroyed in reverse order, so the database goes before the
    // directory holding its file is removed.
    std::unique_ptr<Database> database;
    QStringList taps;
};

TEST_F(ChooseBookSheetTest, ListTypeMinusOneListsHiddenBooksWithTheirLabel)
{
    ChooseBookSheet *all = open({ .listType = -1, .title = QStringLiteral("Books") });
    EXPECT_EQ(namesOf(all->items()), (QStringList { "Home", "Family", "Old" }));
    QStringList labels;
    for (const Book &book : all->items()) {
        QStringList own;
        for (const BookLabelWrapper::Label &label : BookLabelWrapper::labelsOf(book))
            own << label.text;
        // Joins both texts into one string per book: Family, with three members, gives "Shared|3
        // Members", while Home has neither label nor member text and gives just "|".
        labels << own.join(QLatin1Char('+')) + QLatin1Char('|')
                + BookLabelWrapper::memberText(book);
    }
    EXPECT_EQ(labels, (QStringList { "|", "Shared|3 Members", "Hidden|" }));
    // A hidden book can be chosen here.
    tapRow(all, 2);
    EXPECT_EQ(all->selection(), QList<qint64> { 3 });
    EXPECT_EQ(taps, QStringList { "Old" });
    EXPECT_EQ(api.service.requestCount(QStringLiteral("book/list")), 0);
    closeRoute(all);
    flushDeletes();

    ChooseBookSheet *shown = open({ .listType = 1, .title = QStringLiteral("Books") });
    EXPECT_EQ(namesOf(shown->items()), (QStringList { "Home", "Family" }));
}

TEST_F(ChooseBookSheetTest, TapsInSingleAndMultipleChoiceReachTheOpenerWithTheChoiceUpdated)
{
    std::vector<std::vector<qint64>> seen; // standard vectors: empty ones compare safely
    // Declared ahead of open() because the handler captures it by reference. The handler reads it
    // only on a tap, when it has been assigned.
    QPointer<ChooseBookSheet> single;
    single
        = open({ .onChoose =
                     [&](const Book &) {
                         seen.emplace_back(single->selection().begin(), single->selection().end());
                     },
            .preselectId = 1,
            .title = QStringLiteral("Books") });
    EXPECT_TRUE(single->model()->rowAt(0).checked);
    EXPECT_EQ(single->model()->rowAt(0).height, BookItemForChooseWidget::kRowHeight);
    // Book 1 starts chosen. The first tap on Family replaces it, giving { 2 }; the second tap on
    // the same row clears the choice, giving {}. Both are seen from inside the handler, so the
    // choice changes before the opener is called.
    tapRow(single, 1);
    tapRow(single, 1);
    EXPECT_EQ(seen, (std::vector<std::vector<qint64>> { { 2 }, {} }));
    EXPECT_FALSE(single->model()->rowAt(1).checked);
    closeRoute(single);
    flushDeletes();

    // Multiple choice with the opener's books: "Select all" twice, then a tap.
    QPointer<ChooseBookSheet> multiple;
    QList<Book> chosen;
    multiple = open({ .actions
        = QList<ActionItem> { ActionItem { .onPressed = [&] { chosen = multiple->selectAll(); },
            .text = QStringLiteral("Select all") } },
        .initialIds = { 2 },
        .preselectId = 1,
        .singleChoice = false,
        .title = QStringLiteral("Books") });
    // Both initialIds and preselectId are given, and only the initial ids count in multiple
    // choice.
    EXPECT_EQ(multiple->selection(), QList<qint64> { 2 });
    // The opener's own actions take the place of "Manage".
    EXPECT_EQ(actionButton(multiple, QStringLiteral("Manage")), nullptr);
    QAbstractButton *selectAll = actionButton(multiple, QStringLiteral("Select all"));
    ASSERT_NE(selectAll, nullptr);
    // From the partial choice { 2 } the first click chooses both books; with everything chosen,
    // the second click empties the choice.
    selectAll->click();
    EXPECT_EQ(namesOf(chosen), (QStringList { "Home", "Family" }));
    EXPECT_TRUE(multiple->model()->rowAt(0).checked && multiple->model()->rowAt(1).checked);
    selectAll->click();
    EXPECT_TRUE(chosen.isEmpty());
    // Starting from nothing, the second tap adds to the first instead of replacing it.
    tapRow(multiple, 0);
    tapRow(multiple, 1);
    EXPECT_EQ(namesOf(multiple->selectedBooks()), (QStringList { "Home", "Family" }));
}

TEST_F(ChooseBookSheetTest, ManageOpensTheBookListAndADueListComesFromTheServer)
{
    int opened = 0;
    PageRegistry::instance().add(pageName<BookListPageArgs>(), [&opened](const PageArgs &) {
        ++opened;
        return true;
    });
    // The stamp of the shown books is gone: the server's list replaces the stored one.
    KV::removeUser(BookListPresenter::refreshKey(1));
    // The answer drops Family and adds New. Stored and served lists both hold two books, so the
    // names, not the count, tell them apart. It must be registered before the sheet opens and asks
    // for it.
    Json list = Json::array();
    for (const Book &book :
        { bookOf(1, QStringLiteral("Home"), 1, 2), bookOf(5, QStringLiteral("New")) })
        list.push_back(book.toJson());
    api.service.onData(QStringLiteral("book/list"), Json { { "list", list } });

    ChooseBookSheet *sheet = open({ .title = QStringLiteral("Books") });
    ASSERT_TRUE(spinUntil([sheet] { return sheet->items().size() == 2 && !sheet->isLoading(); }));
    EXPECT_EQ(namesOf(sheet->items()), (QStringList { "Home", "New" }));
    // No list type is passed to open(), yet the request carries 1, the number whose stamp was
    // removed.
    EXPECT_EQ(api.service.requestsTo(QStringLiteral("book/list")).first().field("t"), "1");
    // The answer reaches the database as well: Family is gone from the stored list, not just from
    // the sheet.
    EXPECT_EQ(namesOf(BookDao(database.get()).listBooks(QStringLiteral("u1"), 1)),
        (QStringList { "Home", "New" }));

    QAbstractButton *manage = actionButton(sheet, QStringLiteral("Manage"));
    ASSERT_NE(manage, nullptr);
    manage->click();
    EXPECT_EQ(opened, 1);
}

// However many books the user has, the chooser keeps the height it has with a few, within the
// window's share for a dialog (desktop) or a bottom sheet (phone), and its list scrolls.
TEST_F(ChooseBookSheetTest, ManyBooksScrollInsideTheSheetsBoundedHeight)
{
    const struct
    {
        QSize window;
        // The limits come to 570 of 760 pixels and 450 of 800. The second share is written with
        // doubles, as 9 / 16 in integers would be 0.
        double share; // of the window's height the sheet may take
    } cases[] = { { { 1200, 760 }, 0.75 }, { { 420, 800 }, 9.0 / 16.0 } };
    const auto heightIn = [this](const QSize &window, bool scrolls) {
        nav->resize(window);
        QCoreApplication::processEvents();
        ChooseBookSheet *sheet = open({ .listType = -1, .title = QStringLiteral("Books") });
        // Lets pending layout work finish before the height and scroll range are read.
        QCoreApplication::processEvents();
        const int height = sheet->height();
        // A scroll bar's maximum is above 0 only when the rows need more room than the viewport
        // has.
        EXPECT_EQ(sheet->listView()->verticalScrollBar()->maximum() > 0, scrolls);
        closeRoute(sheet);
        flushDeletes();
        return height;
    };
    // Measured before the extra books are saved, in the order of cases, so few[i] belongs to
    // cases[i].
    std::vector<int> few;
    for (const auto &c : cases)
        few.push_back(heightIn(c.window, false));
    QList<Book> many;
    // Ids 100 to 159 do not meet the ids 1 to 4 from SetUp, so these rows are added to the three
    // books u1 already has.
    for (int i = 0; i < 60; ++i)
        many << bookOf(100 + i, QStringLiteral("Book %1").arg(i), 1, 1, 10 + i);
    BookDao(database.get()).saveAll(many);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].window.width());
        const int height = heightIn(cases[i].window, true);
        EXPECT_EQ(height, few[i]) << "the sheet does not grow with its books";
        EXPECT_LE(height, int(cases[i].window.height() * cases[i].share));
    }
}

TEST_F(ChooseBookSheetTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Built anew for each look, with the title read inside the loop so that it follows the
        // current language.
        ChooseBookSheet *sheet
            = open({ .listType = -1, .preselectId = 2, .title = S::current().title_choose_book() });
        sheet->resize(420, 360);
        // A fatal assertion returns only from this lambda, so the loop goes on to the next look.
        ASSERT_EQ(sheet->items().size(), 3);
        const QImage image = renderWidget(sheet);
        // Checks that the theme really took effect: a dark look must average below half lightness
        // and a light one must not.
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(sheet,
            QDir(dir).filePath(QStringLiteral("choose_book_sheet_%1.png").arg(look.suffix()))));
        closeRoute(sheet);
        flushDeletes();
    });
}

} // namespace choose_book_sheet_test
