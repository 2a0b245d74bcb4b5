// The export page in a window over a database of its own: choosing books (Select all, an empty
// Confirm refused), the advanced rows asking to sign in, the account sheet opening with the
// chosen accounts and keeping them on Confirm, an export through stand-in file dialogs
// writing the file and showing the result row whose "View" opens it, a cancelled dialog, and
// screenshots with the result row (export_page_* with NELVOX_SCREENSHOTS_DIR set).

#include "gui/exporting/export_page.h"

#include "base/book/book_list_presenter.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/exporting/export_presenter.h"
#include "base/kv/refresh_stamp.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/themed_glyph.h"
#include "gui/navigation/navigator.h"
#include "gui/search/date_filter_panel.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/glyph_colours.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/recording_url_opener.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Runs the export page over a temporary database with two books and three bills, and checks the
// presenter's state, the toasts, the recorded file dialogs and the file written. SetUp signs in,
// stores the data and makes one book current before openPage() builds the page on that session and
// database. A test sets the dialog's answer first, then calls pressStart(), which clicks and waits
// until the presenter is no longer busy. The clock is faked, so the suggested file name, which
// holds the date and time, can be compared exactly.
constexpr qint64 kFamily = 7;
constexpr qint64 kTrip = 8;

// Save dialogs that answer the path the test set (none: cancelled) and keep the suggested name
// and the filter offered.
class ExportFileDialogs final : public ImageFileDialogs
{
public:
    // Registers this object itself as the application's file dialogs. The destructor takes it out
    // again, as the registration would otherwise point to a destroyed object.
    ExportFileDialogs() { ImageFileDialogs::install(this); }
    ~ExportFileDialogs() override { ImageFileDialogs::install(nullptr); }
    // A copy would not be registered itself, but its destructor would still remove the original's
    // registration.
    ExportFileDialogs(const ExportFileDialogs &) = delete;
    ExportFileDialogs &operator=(const ExportFileDialogs &) = delete;

    // Read when the page asks for a path, so a test has to set it before pressing Start.
    std::optional<QString> answer;
    QStringList suggested;

    PickedFiles pickImages(QWidget *) override { return {}; }
    std::optional<QString> saveImagePath(QWidget *, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> pickImage(QWidget *) override { return std::nullopt; }
    QStringList filters;
    std::optional<QString> saveFilePath(
        QWidget *, const QString &suggestedName, const QString &filter) override
    {
        // Recorded before answering, so a cancelled dialog is counted as well.
        suggested << suggestedName;
        filters << filter;
        return answer;
    }
};

// All bills share the amount 12.5; tests tell them apart by id, time and remark.
Bill exportBill(qint64 id, qint64 book, qint64 time, const char *remark)
{
    Bill b = billtest::withRemark(billtest::bill(id, time), remark);
    b.bookId = book;
    b.money = 12.5;
    return b;
}

// The button of a sheet's title bar that reads `text`.
QAbstractButton *titleButton(ChooseBookSheet *sheet, const QString &text)
{
    // Compares the text as displayed, so it finds a button only while the interface is in the
    // language of `text`. Null when none matches.
    for (auto *b : sheet->titleView()->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

class ExportPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a folder for its database.
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("export.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookDao(db.get()).saveAll(
            QList<Book> { Book(kFamily, QStringLiteral("u1"), QStringLiteral("Family")),
                Book(kTrip, QStringLiteral("u1"), QStringLiteral("Trip")) });
        // Makes Family the current book, which is the one the page starts with as its choice.
        BookManager::bookManager().switchBook(
            Book(kFamily, QStringLiteral("u1"), QStringLiteral("Family")), false);
        // The stored book lists are fresh: the chooser does not ask the server for them.
        recordExpire(BookListPresenter::refreshKey(1));
        recordExpire(BookListPresenter::refreshKey(0));
        // The times are local, so the file reads 09:05:07 in whatever time zone the test runs. The
        // first remark holds a comma and quotes to force quoting in the CSV, and the bills are
        // stored out of book order only by the third, which must stay out of a Family export.
        BillDao(db.get()).saveAll({
            exportBill(1, kFamily, localSeconds(2024, 3, 15, 9, 5, 7), "lunch, with \"Bo\""),
            exportBill(2, kFamily, localSeconds(2024, 3, 1, 12), "rent"),
            exportBill(3, kTrip, localSeconds(2024, 3, 10, 8), "hotel"),
        });
    }
    // The book manager is shared by the whole process, so it goes back to the default book for the
    // next test. Requests still running are waited for before the sign-out and before the members
    // they may use are destroyed.
    void TearDown() override
    {
        KitWindowTest::TearDown();
        BookManager::bookManager().switch2Default();
        FakeApi::waitForRequestsToEnd();
        api.signOut();
    }

    ExportPage *openPage()
    {
        auto *page = new ExportPage(UserSession::app(), db.get());
        nav->push(page);
        settle();
        return page;
    }
    static void settle()
    {
        // Events posted during one pass may be left for the next, so a few passes let a short
        // chain of posted work run out. Work that takes real time needs spinUntil() instead.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The page's option row titled `title`.
    static OptionItem *row(ExportPage *page, const QString &title)
    {
        // Titles are compared as shown, so callers pass the English text; null for a title that no
        // row has.
        for (OptionItem *item : page->findChildren<OptionItem *>()) {
            if (item->titleLabel()->text() == title)
                return item;
        }
        return nullptr;
    }
    // Presses "Start Export" and waits for the page to be done with it.
    static void pressStart(ExportPage *page)
    {
        // An ASSERT here leaves this helper only, not the test that called it, so tests check the
        // outcome themselves.
        ASSERT_TRUE(page->startButton()->isVisible());
        QTest::mouseClick(page->startButton(), Qt::LeftButton);
        // Busy ends after a failed or cancelled export too; it says that the export is over, not
        // that it worked.
        ASSERT_TRUE(spinUntil([page] { return !page->presenter()->busy.get(); }));
        settle();
    }

    // Milliseconds, hence the factor 1000 on the seconds. 18:04:05 becomes the "180405" in the
    // suggested file name.
    FakeClock clock { localSeconds(2024, 3, 20, 18, 4, 5) * 1000 };
    FakeApi api;
    ExportFileDialogs dialogs;
    RecordingUrlOpener opener;
    QTemporaryDir dir;
    // Declared after `dir` and so destroyed before it: the database is closed by the time its
    // folder is removed.
    std::unique_ptr<Database> db;
};

TEST_F(ExportPageTest, BookChooserSelectsAllAndRefusesAnEmptyChoice)
{
    ExportPage *page = openPage();
    EXPECT_EQ(page->presenter()->bookLabel(), QStringLiteral("Family"));
    QTest::mouseClick(row(page, QStringLiteral("Export from Which Book")), Qt::LeftButton);
    settle();
    auto *sheet = nav->window()->findChild<ChooseBookSheet *>(QStringLiteral("exportBookSheet"));
    ASSERT_NE(sheet, nullptr);
    // The sheet exists before its list is filled, so the test waits for both books before it
    // touches the buttons.
    ASSERT_TRUE(spinUntil([sheet] { return sheet->items().size() == 2; }));
    QAbstractButton *selectAll = titleButton(sheet, QStringLiteral("Select all"));
    QAbstractButton *confirm = titleButton(sheet, QStringLiteral("Confirm"));
    ASSERT_NE(selectAll, nullptr);
    ASSERT_NE(confirm, nullptr);

    // The current book comes chosen: Select all chooses both, once more none.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_TRUE(sheet->selection().isEmpty());
    // Turns null when the sheet is deleted, which a plain pointer could not show. Here it must
    // stay set, as a refused Confirm keeps the sheet open.
    QPointer<ChooseBookSheet> alive(sheet);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(api.toasts.messages(),
        QStringList { QStringLiteral("Please select at least one account book") });
    ASSERT_TRUE(alive);
    // The sheet's empty selection has not reached the presenter, which still holds the one book it
    // began with.
    EXPECT_EQ(page->presenter()->books.get().size(), 1);

    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    // The closed sheet is deleted through a deferred delete, which has to be run before `alive`
    // can turn null.
    flushDeletes();
    EXPECT_FALSE(alive);
    QStringList chosen;
    for (const Book &book : page->presenter()->books.get())
        chosen << book.name;
    // Sorted because the test asks which books were chosen, not in what order.
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList { QStringLiteral("Family"), QStringLiteral("Trip") }));
}

// On a wide window the book chooser's dialog is wide enough for its whole title beside "Select
// all" and "Confirm", in both languages and themes (export_book_sheet_*).
TEST_F(ExportPageTest, TheBookChoosersTitleShowsWholeBesideItsActions)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(1600, 900);
    ExportPage *page = openPage();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Opened directly, not through its row: row() looks for an English title, which would fail
        // in the other language. The sheet is found by object name for the same reason.
        page->chooseBook();
        settle();
        auto *sheet
            = nav->window()->findChild<ChooseBookSheet *>(QStringLiteral("exportBookSheet"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(spinUntil([sheet] { return sheet->items().size() == 2; }));
        EXPECT_TRUE(settleAnimations(nav));
        auto *title = qobject_cast<SheetTitleWidget *>(sheet->titleView());
        ASSERT_NE(title, nullptr);
        QLabel *label = title->titleLabel();
        // The width inside the label's margins has to hold the full advance of its text, or the
        // title would be cut.
        EXPECT_GE(
            label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/export_book_sheet_%1.png").arg(look.suffix())));
        // Closed and deleted before the next look; otherwise findChild() could return this old
        // sheet instead of the new one.
        closeRoute(sheet);
        flushDeletes();
    });
}

TEST_F(ExportPageTest, AdvancedRowsAskToSignInAndOpenNoSheet)
{
    // Signed out before the page opens, and signed in later on the same page: the rows must ask
    // about the session at each click, not once at opening.
    api.signOut();
    ExportPage *page = openPage();
    for (const char *title : { "Date Range", "Bill Type", "Related Asset" }) {
        SCOPED_TRACE(title);
        // The recorder collects messages, so without this the second row would find two toasts
        // where one is expected.
        api.toasts.clear();
        OptionItem *item = row(page, QString::fromUtf8(title));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton);
        settle();
        EXPECT_EQ(api.toasts.messages(), QStringList { QStringLiteral("Please log in first") });
        EXPECT_EQ(nav->window()->findChild<DateFilterPanel *>(), nullptr);
        EXPECT_EQ(nav->window()->findChild<ExportBillTypeSheet *>(), nullptr);
        EXPECT_EQ(nav->window()->findChild<ChooseAssetSheetWidget *>(), nullptr);
    }
    // Signed in, the rows open their sheets; the period panel is as high as its wrapped rows of
    // chips need at the sheet's width.
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    QTest::mouseClick(row(page, QStringLiteral("Date Range")), Qt::LeftButton);
    settle();
    auto *panel = nav->window()->findChild<DateFilterPanel *>();
    ASSERT_NE(panel, nullptr);
    // The needed height depends on how the chips wrap at the final width, so that width must be
    // known before the comparison.
    ASSERT_TRUE(spinUntil([panel] { return panel->isVisible() && panel->width() > 0; }));
    EXPECT_EQ(panel->height(), panel->panelHeightForWidth(panel->width()));
    closeRoute(panel);
    settle();
    QTest::mouseClick(row(page, QStringLiteral("Bill Type")), Qt::LeftButton);
    settle();
    EXPECT_NE(nav->window()->findChild<ExportBillTypeSheet *>(), nullptr);
}

TEST_F(ExportPageTest, AccountSheetOpensWithTheChosenAccountsAndConfirmKeepsThem)
{
    ExportPage *page = openPage();
    QList<Asset> accounts;
    for (qint64 id : { 31, 32 }) {
        Asset account(QStringLiteral("u1"));
        account.assetId = id;
        account.name = QStringLiteral("Account %1").arg(id);
        accounts << account;
    }
    // The accounts go to the presenter alone and are not stored in the database; the sheet must
    // still open with both counted as chosen.
    page->presenter()->setAssets(accounts);
    // Reads the presenter anew at each call, so the call after Confirm sees what Confirm wrote.
    const auto chosenIds = [page] {
        QList<qint64> ids;
        for (const Asset &account : page->presenter()->assets.get())
            ids << account.assetId;
        return ids;
    };
    QTest::mouseClick(row(page, QStringLiteral("Related Asset")), Qt::LeftButton);
    settle();
    auto *sheet = nav->window()->findChild<ChooseAssetSheetWidget *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->selection().size(), 2);
    QAbstractButton *confirm = nullptr;
    for (auto *button : sheet->titleView()->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Confirm"))
            confirm = button;
    }
    ASSERT_NE(confirm, nullptr);
    // Confirmed as it opened: the two accounts stay chosen.
    QPointer<ChooseAssetSheetWidget> alive(sheet);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    flushDeletes();
    EXPECT_FALSE(alive);
    EXPECT_EQ(chosenIds(), (QList<qint64> { 31, 32 }));
    EXPECT_EQ(page->presenter()->assetLabel(), QStringLiteral("Assets (2)"));
}

TEST_F(ExportPageTest, ExportWritesTheFileShowsTheResultAndViewOpensIt)
{
    // Differs from the suggested name on purpose of the check: the file must land at the path the
    // dialog answered.
    const QString target = dir.filePath(QStringLiteral("bills.csv"));
    dialogs.answer = target;
    ExportPage *page = openPage();
    EXPECT_FALSE(page->resultRow()->isVisible());
    pressStart(page);

    EXPECT_EQ(
        dialogs.suggested, QStringList { QStringLiteral("Nelvox_Family_2024-03-20_180405.csv") });
    EXPECT_EQ(dialogs.filters, QStringList { QStringLiteral("CSV files (*.csv)") });
    EXPECT_EQ(api.toasts.messages(), QStringList { QStringLiteral("Export Completed!") });
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three pieces also mean that no line break follows the last bill, as that would add a fourth,
    // empty piece.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header and the two bills of the book, newest first; the third bill is another book's.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBFID,"));
    EXPECT_TRUE(lines[1].startsWith("nx1,2024-03-15 09:05:07,"));
    // CSV quoting: a field with a comma or quotes is wrapped in quotes and its inner quotes are
    // doubled, so "Bo" becomes ""Bo"".
    EXPECT_TRUE(lines[1].contains(",\"lunch, with \"\"Bo\"\"\","));
    EXPECT_TRUE(lines[2].startsWith("nx2,2024-03-01 12:00:00,"));
    EXPECT_FALSE(lines[2].endsWith('\r'));

    ASSERT_TRUE(page->resultRow()->isVisible());
    EXPECT_FALSE(page->startButton()->isVisible());
    const QStringList shown = [page] {
        QStringList texts;
        for (QLabel *label : page->resultRow()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(shown.contains(QStringLiteral("Export Result (2 txns)")))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("File Path: ") + target));
    QTest::mouseClick(page->viewButton(), Qt::LeftButton);
    // The opener records the address instead of launching a program, and the path must arrive as a
    // file URL.
    EXPECT_EQ(opener.opened(), QList<QUrl> { QUrl::fromLocalFile(target) });

    // Any option change forgets the result and brings the start button back.
    QTest::mouseClick(row(page, QStringLiteral("Bill Sorting")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page->resultRow()->isVisible());
    EXPECT_TRUE(page->startButton()->isVisible());
}

TEST_F(ExportPageTest, ItsTextStylesFollowAThemeChange)
{
    dialogs.answer = dir.filePath(QStringLiteral("bills.csv"));
    ExportPage *page = openPage();
    pressStart(page);
    ASSERT_TRUE(page->resultRow()->isVisible());
    const auto labelOf = [page](const QString &text) -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        // ASSERT cannot be used in a lambda that returns a value, so the failure is noted here
        // with the missing text and the caller stops on the null pointer.
        ADD_FAILURE() << "no label " << text.toStdString();
        return nullptr;
    };

    // The application's style sheet changes with the theme and polishes every widget anew.
    AppTheme::instance().apply(AppTheme::build(true));
    settle();
    // Taken after apply(), so the expected colours are those of the dark theme.
    const ThemeData &dark = AppTheme::current();
    QLabel *title = labelOf(QStringLiteral("Export Result (2 txns)"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->font().bold());
    QLabel *sort = labelOf(QStringLiteral("Sort by time (Desc)"));
    ASSERT_TRUE(sort);
    // WindowText is the palette role a QLabel draws its text with.
    EXPECT_EQ(sort->palette().color(QPalette::WindowText), dark.colorScheme.secondary);
    QLabel *path = labelOf(QStringLiteral("File Path: ") + *dialogs.answer);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->palette().color(QPalette::WindowText), rowSubTitleStyle().color);
    EXPECT_EQ(path->font().pixelSize(), rowSubTitleStyle().pixelSize);
    // The rows' arrows are drawn in the main text colour of the theme in force.
    const QList<ThemedGlyph *> arrows
        = page->findChildren<ThemedGlyph *>(QStringLiteral("exportRowArrow"));
    // Without this check the loop below would pass even if no arrow were found.
    ASSERT_FALSE(arrows.isEmpty());
    for (ThemedGlyph *arrow : arrows)
        EXPECT_EQ(glyphSolidColours(arrow), QSet<QRgb> { dark.textMain.rgb() });
}

TEST_F(ExportPageTest, ACancelledDialogFailsAndWritesNothing)
{
    dialogs.answer = std::nullopt;
    ExportPage *page = openPage();
    pressStart(page);
    // The dialog was offered once: a cancel ends the export and does not ask again.
    EXPECT_EQ(dialogs.suggested.size(), 1);
    EXPECT_EQ(api.toasts.messages(), QStringList { QStringLiteral("Export Failed!") });
    EXPECT_FALSE(page->resultRow()->isVisible());
    EXPECT_TRUE(page->startButton()->isVisible());
    EXPECT_FALSE(page->startButton()->isLoading());
    // Looks for any CSV file in the folder, so one written under another name would be noticed
    // too.
    EXPECT_EQ(QDir(dir.path()).entryList({ QStringLiteral("*.csv") }, QDir::Files), QStringList());
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST_F(ExportPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(900, 800);
    // The result row shows the file's path: the same on every run.
    dialogs.answer
        = fixedScreenshotFolder() + QStringLiteral("/Nelvox_Family_2024-03-20_180405.csv");
    ExportPage *page = openPage();
    // One export serves all the looks: nothing in the loop changes an option, so the result row
    // stays.
    pressStart(page);
    ASSERT_TRUE(page->resultRow()->isVisible());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // sendEvent() delivers at once and does not take ownership, so the event can live on the
        // stack.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        EXPECT_TRUE(settleAnimations(nav));
        const QImage image = renderWidget(nav);
        EXPECT_GT(image.height(), 400);
        // A mean lightness below one half must go with the dark theme and no other, which shows
        // that the theme reached the picture.
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        // The button's text shows that the change of language reached the page that was already
        // open.
        EXPECT_EQ(page->viewButton()->text() == QStringLiteral("查看"), look.chinese);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/export_page_%1.png").arg(look.suffix())));
    });
}

} // namespace
