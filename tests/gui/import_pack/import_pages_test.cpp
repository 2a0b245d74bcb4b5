// The import page, its preview and the past imports in a window, against the fake service's
// import area and object store: the rows a choice shows, one attempt per double press, a
// repeated file, a page closed while its upload runs, confirming and cancelling, the tips naming
// the past imports as their page is titled, deleting a pack after both confirmations; and their
// screenshots.

#include "base/book/user_session.h"
#include "gui/import_pack/import_account_sheet.h"
#include "gui/import_pack/import_list_page.h"
#include "gui/import_pack/import_pack_item_widget.h"
#include "gui/import_pack/import_page.h"
#include "gui/import_pack/import_platform_list_sheet.h"
#include "gui/import_pack/import_preview_page.h"
#include "gui/import_pack/import_success_sheet.h"

#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/import_pack/import_pack_args.h"
#include "base/import_pack/import_presenter.h"
#include "base/import_pack/import_preview_presenter.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/import_pack.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/dialog_text_field.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/placeholder_pages.h"
#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/fake_import_service.h"
#include "support/kit_fixture.h"
#include "support/shown_texts.h"
#include "support/texts_language_scope.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

namespace import_pages_test {
namespace {

// Drives the import pages through a navigator with mouse clicks and presenter calls, over a local
// database and fakes for the service, the object store and the file dialog. The fixture writes
// these bytes to a file and gives its path to the dialog, so choosing a file and pressing start
// uploads them, and the answer opens the preview or the repeat tips. Tests that need only the
// preview skip the upload and build a pack from the same bytes. Answers arrive asynchronously, so
// a test waits for the expected page or state before it goes on.
const QByteArray kCsv = "date,amount,remark,category,account,tags\n"
                        "2026-03-01 12:30,-25.5,Lunch with the team,Food,E-wallet,Work\n"
                        "2026-03-02 09:00,3000,Salary,Pay,Bank card,\n"
                        "2026-03-03 18:45,-120,Groceries,Food,Cash,Family#Weekend\n";

// The file dialog of the tests: it gives `path` (empty: cancelled).
class PickingDialogs final : public ImageFileDialogs
{
public:
    // Read at each call, so a test can switch to another file between two choices.
    QString path;
    // The three image dialogs answer with nothing; only pickFile() can give a file here.
    PickedFiles pickImages(QWidget *) override { return {}; }
    std::optional<QString> saveImagePath(QWidget *, const QString &) override { return {}; }
    std::optional<QString> pickImage(QWidget *) override { return {}; }
    PickedFiles pickFile(QWidget *, const QString &filter) override
    {
        // Recorded before the path is looked at, so a cancelled choice leaves its filter too.
        filters.append(filter);
        if (path.isEmpty())
            return {};
        return { { path }, {} };
    }
    // One entry per call, in call order: index 1 is the filter of the second choice.
    QStringList filters;
};

// Sets just the id and the name. The id matters where accounts are linked: with source 66 the
// account sheet lists the accounts of sub-type 13.
ImportPlatform platform(qint64 id, const QString &name)
{
    ImportPlatform p;
    p.id = id;
    p.name = name;
    return p;
}

// A money account of user u1 of sub-type `subType` holding 100 times its id.
Asset account(qint64 id, int subType, const QString &name)
{
    Asset asset(QStringLiteral("u1"));
    asset.assetId = id;
    asset.type = Asset::kTypeMoney;
    asset.stype = subType;
    asset.name = name;
    asset.money = 100.0 * double(id);
    // Creation times rise with the ids, so accounts made here have distinct times in a known
    // order.
    asset.createtime = id;
    return asset;
}

class ImportPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("import.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        file = dir.filePath(QStringLiteral("march.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        // The local QFile flushes and closes when SetUp() returns, so the bytes are on disk before
        // a test body reads them.
        out.write(kCsv);
        dialogs.path = file;
        // The installed pointer refers to a member of this fixture, so TearDown() has to take it
        // out before that member is destroyed.
        ImageFileDialogs::install(&dialogs);
    }
    void TearDown() override
    {
        ImageFileDialogs::install(nullptr);
        KitWindowTest::TearDown();
        // Requests still running end before the user is signed out. The database and the fakes
        // they may use are members, destroyed only after TearDown().
        FakeApi::waitForRequestsToEnd();
        api.signOut();
    }
    // Pushes a new page on every call, over whatever is on top, and lets events run briefly before
    // the test touches it. A caller that loops has to pop the page again.
    ImportPage *openImport()
    {
        auto *page = new ImportPage(UserSession::app(), db.get());
        nav->push(page);
        spinFor(20);
        return page;
    }
    // A pack as the service answers the test file.
    ImportPack readPack()
    {
        QString reason;
        // The fake service's own reader parses the bytes without any request, so the service never
        // gets to know this pack. kCsv has to stay readable for it, because both results are used
        // directly.
        const std::optional<FakeService::Json> json
            = FakeImportService::readCsv(kCsv, QStringLiteral("u1"), -1, &reason);
        std::optional<ImportPack> pack = ImportPack::fromJson(*json);
        pack->id = 601;
        pack->name = QStringLiteral("Import 601");
        // Set by hand and independent of the bills read above: the pack says 12 whatever the
        // length of its list.
        pack->count = 12;
        pack->newAccounts = { QStringLiteral("Wallet"), QStringLiteral("Bank card") };
        int id = 1;
        // Numbers the bills from 1 in list order, so that each has an id of its own.
        for (ImportBill &bill : pack->billlist)
            bill.id = id++;
        return *pack;
    }

    // Declared before db and therefore destroyed after it: the database object is gone before its
    // folder is removed.
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<Database> db;
    FakeApi api;
    // Takes the service of api, so api has to be declared first; the same holds for imports.
    FakeImageCloud cloud { api.service };
    // Looks up the uploaded bytes in cloud by their key, so a pack is read from what the page
    // really uploaded and not from the file on disk.
    FakeImportService imports { api.service,
        [this](const QString &key) { return cloud.stored(key); } };
    PickingDialogs dialogs;
};

} // namespace

// The fake service counts its requests, so a second attempt would show as a second token or submit
// request even if only one preview opened.
TEST_F(ImportPagesTest, ADoublePressStartsOneAttemptAndThePreviewOpensOverThePage)
{
    ImportPage *page = openImport();
    EXPECT_EQ(page->startButton(), nullptr) << "no file: no start button";
    page->chooseFile();
    EXPECT_EQ(dialogs.filters, QStringList { "Bill files (*.csv *.xlsx *.xls)" });
    {
        // The filter's label follows the current language, so the file is chosen once more with
        // Chinese texts. The block limits that language to this one choice.
        TextsLanguageScope chinese(TextsLanguageScope::chinese());
        page->chooseFile();
        EXPECT_EQ(dialogs.filters.value(1), QStringLiteral("账单文件 (*.csv *.xlsx *.xls)"));
    }
    ASSERT_NE(page->startButton(), nullptr);
    page->presenter()->chooseSource(platform(1, QStringLiteral("CSV")));
    ProcessButton *start = page->startButton();
    QTest::mouseClick(start, Qt::LeftButton);
    // Asks the page for its button again instead of reusing the pointer, so the press lands on
    // whatever the page shows after the first one. No wait separates the two clicks, so the second
    // falls into the first attempt.
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<ImportPreviewPage>() != nullptr; }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("common/uploadtoken")), 1);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("import/submitfile")), 1);
    ImportPreviewPage *preview = top<ImportPreviewPage>();
    // The three data rows of kCsv; its header line is not a bill.
    EXPECT_EQ(preview->presenter()->pack().count, 3);
    EXPECT_EQ(page->startButton(), nullptr) << "the page is back without a file";

    // Cancelling closes the preview.
    QTest::mouseClick(preview->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    // Cancelling is an answer to the service too: it goes to the route that confirming uses, with
    // "v" set to false.
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("import/confirmresult"))->field("v"), "false");
}

TEST_F(ImportPagesTest, ARepeatedFileShowsTheTipsAndAClosedPageGetsNothing)
{
    ImportPage *page = openImport();
    // Both rounds send the same file. The first opens a preview, which is popped without
    // confirming or cancelling; the second has to end in the tips.
    for (int round = 0; round < 2; ++round) {
        page->chooseFile();
        page->presenter()->chooseSource(platform(1, QStringLiteral("CSV")));
        QTest::mouseClick(page->startButton(), Qt::LeftButton);
        // The attempt ends in both rounds, whatever page it leads to, so this wait serves the
        // preview and the tips alike.
        ASSERT_TRUE(spinUntil([page] { return !page->presenter()->busy(); }));
        if (round == 0) {
            ASSERT_TRUE(spinUntil([this] { return top<ImportPreviewPage>() != nullptr; }));
            nav->pop();
            spinFor(20);
        }
    }
    // The tips are recognised by their object name, not by a type of their own.
    ASSERT_TRUE(spinUntil([this] { return nav->top()->objectName() == "importRepeatTips"; }));
    EXPECT_EQ(page->startButton(), nullptr);
    nav->pop();
    spinFor(20);

    // A new file, its upload slow; the page closes before the answer.
    QFile out(dir.filePath(QStringLiteral("april.csv")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Name and content both differ from the first file, so this one is not taken for a repeat.
    out.write(kCsv + "2026-04-01,-1,Other\n");
    out.close();
    dialogs.path = out.fileName();
    cloud.delayUploads(300);
    page->chooseFile();
    page->presenter()->chooseSource(platform(1, QStringLiteral("CSV")));
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    // Popped right after the click, while the upload is still held back by the delay set above.
    nav->pop();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    // The delayed upload can still lead to a submit request after the first wait. Spinning for 400
    // outlasts the delay of 300, and the second wait then covers what followed.
    spinFor(400);
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    // A preview or tips pushed by the late answer would be on top instead of home.
    EXPECT_EQ(nav->top(), home);
    // One pack comes from the first round and one from the closed page; the repeated file added
    // none.
    EXPECT_EQ(imports.packs().size(), 2) << "the pack stays on the server";
}

TEST_F(ImportPagesTest, ConfirmShowsTheSuccessSheetWhoseButtonClosesThePreview)
{
    // A fixed answer without categories replaces the fake's own, since the pack from readPack()
    // was never submitted to the service.
    api.service.onData(QStringLiteral("import/confirmresult"),
        FakeService::Json { { "cates", FakeService::Json::array() } });
    int syncs = 0;
    // The last argument only counts its calls, so the test can tell that one confirmation has run
    // it exactly once by the time the sheet shows.
    auto *preview
        = new ImportPreviewPage(readPack(), UserSession::app(), db.get(), [&syncs] { ++syncs; });
    nav->push(preview);
    spinFor(20);
    ASSERT_NE(preview->billList(), nullptr);
    QTest::mouseClick(preview->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<ImportSuccessSheet>() != nullptr; }));
    EXPECT_EQ(syncs, 1);
    // The preview's button stays in its loading state while the sheet covers it.
    EXPECT_TRUE(preview->confirmButton()->isLoading());
    top<ImportSuccessSheet>()->confirm();
    // One press takes away two routes, the sheet and the preview beneath it, or home would not be
    // on top.
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
}

// The tips after an import and about a repeated file send the user to the past imports by the
// title that page carries, in both languages.
TEST_F(ImportPagesTest, TipsNameThePastImportsByTheTitleOfTheirPage)
{
    // Gathers the labels at any depth. The line break between their texts keeps a title from
    // matching across two labels.
    const auto textsOf = [](const QWidget *widget) {
        QStringList texts;
        for (const QLabel *label : widget->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(u'\n');
    };
    for (const QLocale &language :
        { TextsLanguageScope::english(), TextsLanguageScope::chinese() }) {
        SCOPED_TRACE(language.name().toStdString());
        TextsLanguageScope texts(language);
        auto *list = new ImportList(UserSession::app(), db.get());
        nav->push(list);
        spinFor(20);
        auto *bar = list->findChild<NXAppBar *>();
        ASSERT_NE(bar, nullptr);
        // Read from the page's own bar and not from the text table, so the test fails when the
        // page or the tips change their wording alone.
        const QString title = bar->title();
        // An empty title is contained in every text and would let both checks below pass for
        // nothing.
        ASSERT_FALSE(title.isEmpty());
        nav->pop();

        // Only built, not pushed: its labels have their texts without being shown.
        const ImportSuccessSheet success({});
        EXPECT_TRUE(textsOf(&success).contains(title)) << textsOf(&success).toStdString();

        ImportPage *page = openImport();
        page->showRepeatTips();
        ASSERT_TRUE(spinUntil([this] { return nav->top()->objectName() == "importRepeatTips"; }));
        EXPECT_TRUE(textsOf(nav->top()).contains(title)) << textsOf(nav->top()).toStdString();
        // The first pop closes the tips and the second the import page, so the next language
        // starts from home again.
        nav->pop();
        nav->pop();
        // Requests begun by the popped pages end while their language is still set.
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(20);
    }
}

TEST_F(ImportPagesTest, DeletingAPackAfterBothConfirmationsRemovesItsLocalBills)
{
    // The pack is on the server as already confirmed, with no upload needed, so the list page has
    // one row to show.
    const qint64 packId = imports.addConfirmed(QStringLiteral("u1"), QStringLiteral("March"), {});
    for (qint64 id : { 1, 2 }) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("u1");
        // Bill 1 belongs to the pack and bill 2, with -1, does not, so the deletion has to take
        // the first and spare the second.
        b.packId = id == 1 ? packId : -1;
        b.time = 1700000000;
        b.status = Bill::kStatusSynced;
        BillDao(db.get()).insertOrReplace(b);
    }
    auto *list = new ImportList(UserSession::app(), db.get());
    nav->push(list);
    ASSERT_TRUE(spinUntil([list] { return list->rows().size() == 1; }));
    auto *row = qobject_cast<ImportPackItemWidget *>(list->rows().first());
    EXPECT_EQ(row->lines().size(), 3);

    // Cancelling the first dialog sends nothing.
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    QTest::mouseClick(top<NXDialogReact>()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this, list] { return nav->top() == list; }));

    // The same row is pressed again, so the cancelled dialog must have left it in the list and
    // usable.
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    QTest::mouseClick(top<NXDialogReact>()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<ConfirmCodeDialog>() != nullptr; }));
    // The first confirmation alone must not delete. The count covers the cancelled round as well,
    // since it is never reset.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("import/deletepack")), 0);
    ConfirmCodeDialog *code = top<ConfirmCodeDialog>();
    // The warning sentence once, then, apart from its colon, the code.
    EXPECT_EQ(code->messageLabel()->text(),
        S::current().clear_book_confirm_msg() + QStringLiteral(" ") + code->code());
    code->field()->setText(code->code());
    code->submit();
    // The row disappearing and the dialogs closing are waited for separately, so their order does
    // not matter.
    ASSERT_TRUE(spinUntil([list] { return list->rows().isEmpty(); }));
    ASSERT_TRUE(spinUntil([this, list] { return nav->top() == list; }));
    EXPECT_TRUE(list->emptyHint()->isVisible());
    EXPECT_TRUE(imports.packs().isEmpty());
    // Counts the table's rows whatever their status, so bill 1 must really be gone and not just be
    // marked deleted. The one left is bill 2.
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM user_bill").get<qint64>(), 1);
}

TEST_F(ImportPagesTest, TheSourceSheetListsTheServersSourcesAndAPickClearsTheLinkedAccount)
{
    ImportPage *page = openImport();
    page->chooseFile();
    page->presenter()->chooseSource(platform(66, QStringLiteral("Alipay")));
    // An account is linked beforehand only so that its clearing can be seen after the new source
    // is picked.
    Asset linked(QStringLiteral("u1"));
    linked.assetId = 5;
    page->presenter()->chooseAsset(linked);

    page->chooseSource();
    // The sheet opens before its list has arrived, so the wait asks for the sheet, the end of
    // loading and the three sources together.
    ASSERT_TRUE(spinUntil([this] {
        auto *sheet = top<ImportPlatformListSheet>();
        return sheet && !sheet->isLoading() && sheet->items().size() == 3;
    }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("import/platforms"))->field("uid"), "u1");
    auto *sheet = top<ImportPlatformListSheet>();
    QListView *list = sheet->listView();
    ASSERT_NE(list, nullptr);
    // The rows of a list view are drawn, not widgets of their own, so the click goes to the
    // viewport at the centre of the row's rectangle. Index 1 is the second row.
    const QRect second = list->visualRect(sheet->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    ASSERT_TRUE(page->presenter()->source());
    // The id of the second source in the fake's list, which shows that the clicked row and not the
    // first was taken.
    EXPECT_EQ(page->presenter()->source()->id, 102);
    EXPECT_FALSE(page->presenter()->asset()) << "a new source clears the linked account";

    // A refused list shows the empty hint.
    api.service.on(QStringLiteral("import/platforms"), [](const FakeService::Request &) {
        // Loading has to end after an error too, or the wait below would run out.
        return FakeService::Reply::error(500, QStringLiteral("busy"));
    });
    page->chooseSource();
    ASSERT_TRUE(spinUntil([this] {
        auto *shown = top<ImportPlatformListSheet>();
        return shown && !shown->isLoading();
    }));
    EXPECT_TRUE(top<ImportPlatformListSheet>()->items().isEmpty());
    EXPECT_TRUE(top<ImportPlatformListSheet>()->emptyPlaceHolder()->isVisible());
}

TEST_F(ImportPagesTest, TheChosenValuesKeepTheAccentColourAcrossAThemeChange)
{
    ImportPage *page = openImport();
    page->chooseFile();
    page->presenter()->chooseSource(platform(66, QStringLiteral("Alipay")));
    spinFor(20);

    // The application's style sheet changes with the theme and polishes every widget anew.
    AppTheme::instance().apply(AppTheme::build(true));
    spinFor(20);
    // Taken after the theme was applied, so the expected colours are those of the new theme and
    // not the ones the page was built with.
    const ThemeData &dark = AppTheme::current();
    // Reads the colour from the palette of the first visible label with exactly this text. If
    // there is none, the result is empty and the comparison with a colour fails.
    const auto colourOf = [page](const QString &text) -> std::optional<QColor> {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == text && label->isVisible())
                return label->palette().color(QPalette::WindowText);
        }
        return std::nullopt;
    };
    EXPECT_EQ(colourOf(QStringLiteral("Alipay")), dark.colorScheme.secondary);
    // No account was chosen, so its row shows the "not selected" text, which takes the hint colour
    // and not the accent.
    EXPECT_EQ(colourOf(S::current().common_not_select()), dark.hintColor);
}

TEST_F(ImportPagesTest, TheLinkedAccountSheetDrawsTheSourcesAccountsAsAccountRows)
{
    // Source 66 takes sub-type 13: accounts 11 and 12 qualify, while the account with id 13 has
    // sub-type 14 and must be left out.
    AssetDao(db.get()).saveAll(QList<Asset> { account(11, 13, QStringLiteral("Alipay balance")),
        account(12, 13, QStringLiteral("Yu'e Bao")), account(13, 14, QStringLiteral("WeChat")) });
    ImportPage *page = openImport();
    page->chooseFile();
    page->presenter()->chooseSource(platform(66, QStringLiteral("Alipay")));

    page->chooseAccount();
    ASSERT_TRUE(spinUntil([this] { return top<ImportAccountSheet>() != nullptr; }));
    auto *sheet = top<ImportAccountSheet>();
    EXPECT_EQ(sheet->options().title, S::current().import_choose_linked_account());
    spinFor(20);
    const QList<AssetItemWidget *> rows = sheet->findChildren<AssetItemWidget *>();
    ASSERT_EQ(rows.size(), 2) << "the accounts of the source's sub-type, as account rows";
    QStringList names;
    for (const AssetItemWidget *row : rows)
        names << row->asset().name;
    // Compares the order as well as the names, which the click on the second row below relies on.
    EXPECT_EQ(
        names, (QStringList { QStringLiteral("Alipay balance"), QStringLiteral("Yu'e Bao") }));

    // The second row is account 12, which the presenter has to hold once the sheet has closed.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    ASSERT_TRUE(page->presenter()->asset());
    EXPECT_EQ(page->presenter()->asset()->assetId, 12);
}

TEST_F(ImportPagesTest, TheHomeEntryOpensTheImportOnlyForASignedInUser)
{
    int opened = 0;
    // A counter takes the place of the page, so only the entry's decision to open it is tested. It
    // refers to a local variable, so it has to be removed from the shared registry before the test
    // returns.
    PageRegistry::instance().add(
        pageName<ImportPageArgs>(), [&opened](const PageArgs &) { ++opened; });
    auto *homePage = new HomePlaceholderPage;
    nav->push(homePage);
    spinFor(10);
    auto *entry = qobject_cast<QAbstractButton *>(homePage->importEntry());
    ASSERT_NE(entry, nullptr);
    // SetUp() signs a user in, so the signed-out case has to be made here.
    api.signOut();
    entry->click();
    EXPECT_EQ(opened, 0);
    // The whole list is compared, so the refused click must give this toast and no other.
    EXPECT_EQ(api.toasts.messages(), QStringList { S::current().import_not_login_tips() });
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    // The same entry now opens the page, so the login is looked up at the click and not when the
    // home page is built.
    entry->click();
    EXPECT_EQ(opened, 1);
    PageRegistry::instance().remove(pageName<ImportPageArgs>());
}

TEST_F(ImportPagesTest, Screenshots)
{
    const QString shots = screenshotDir(dir.filePath(QStringLiteral("shots")));
    ApplicationFontScope fonts;
    nav->resize(1200, 800);
    // The chosen file's path shows: the same on every run.
    dialogs.path = fixedScreenshotFolder() + QStringLiteral("/march.csv");
    ASSERT_TRUE(writeWhole(dialogs.path, kCsv));
    // The body runs once per theme and language on the same navigator, so it closes every page it
    // pushes before it ends.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        ImportPage *page = openImport();
        page->chooseFile();
        page->presenter()->chooseSource(platform(66, QStringLiteral("Alipay")));
        spinFor(20);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/import_page_%1.png").arg(v.suffix())));

        // Each pass saves the same two ids with names in its own language, so the sheet matches
        // the texts around it.
        AssetDao(db.get()).saveAll(QList<Asset> {
            account(11, 13,
                v.chinese ? QStringLiteral("支付宝余额") : QStringLiteral("Alipay balance")),
            account(
                12, 13, v.chinese ? QStringLiteral("余额宝") : QStringLiteral("Savings pot")) });
        page->chooseAccount();
        ASSERT_TRUE(spinUntil([this] { return top<ImportAccountSheet>() != nullptr; }));
        spinFor(40);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/import_account_sheet_%1.png").arg(v.suffix())));
        // Closes the account sheet without a choice; the next pop closes the import page.
        nav->pop();
        spinFor(20);
        nav->pop();

        auto *preview = new ImportPreviewPage(readPack(), UserSession::app(), db.get(), [] {});
        nav->push(preview);
        spinFor(40);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/import_preview_page_%1.png").arg(v.suffix())));

        // The success sheet over the preview, offline: its two lines leave out the boxes of
        // their pictures and start at the rows' left margin.
        auto *success = new ImportSuccessSheet({});
        whenDone(showSheet(preview, success), preview, [](const QVariant &) {});
        const QList<TileTipsItemWidget *> rows = success->findChildren<TileTipsItemWidget *>();
        ASSERT_EQ(rows.size(), 2);
        for (TileTipsItemWidget *row : rows) {
            ASSERT_NE(row->picture(), nullptr);
            // The box of a picture goes away some time after the sheet is built, so the titles are
            // measured only once both are hidden.
            ASSERT_TRUE(spinUntil([row] { return row->picture()->isHidden(); }));
        }
        spinFor(350); // the sheet's entry
        for (TileTipsItemWidget *row : rows) {
            const QLabel *title = row->findChild<QLabel *>();
            ASSERT_NE(title, nullptr);
            // A hidden picture takes no room in the layout, so the title begins at the margin; a
            // box that stayed would push it to the right.
            EXPECT_EQ(title->x(), row->layout()->contentsMargins().left());
        }
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/import_success_sheet_%1.png").arg(v.suffix())));
        // Closes the sheet by name; the pop that follows then takes the preview.
        closeRoute(success);
        spinFor(20);
        nav->pop();
        spinFor(20);
    });
}

} // namespace import_pages_test
