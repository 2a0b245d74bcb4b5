// Screenshots of the bill editor's expense tab with its chips, its transfer tab and the refund
// page, in both themes and both languages, with the fonts the program sets at start-up. Run with
// NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/bill/choose_category_state.h"
#include "base/bill/transfer_state.h"
#include "base/category/built_in_category_names.h"
#include "base/config/server_host_config.h"
#include "base/kv/kv.h"
#include "gui/bill/editor/choose_category_page.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/bill/editor/submit_bill_tab_widget.h"
#include "gui/bill/editor/transfer_page.h"
#include "gui/category/category_item_cell.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/refund/refund_submit_page.h"
#include "gui/theme/app_theme.h"

#include "support/closed_port.h"
#include "support/widget_screenshot.h"

#include "bill_gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using BillScreenshots = EditorWindowTest;

TEST_F(BillScreenshots, ExpenseTransferAndRefund)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    QList<Category> rows;
    const char *names[] = { "Food", "Shopping", "Transport", "Home", "Fun", "Health", "Travel",
        "Study", "Gifts", "Pets", "Phone", "Clothes", "Other" };
    // Ids 1 to 13 index the names as id - 1, so another name needs a higher bound as well. Type 0
    // puts them on the page read below as categoryPage(0).
    for (qint64 id = 1; id <= 13; ++id) {
        Category c = cat(id, 0);
        c.name = QString::fromUtf8(names[id - 1]);
        rows << c;
    }
    // Children of category 1, "Food": ids 21 to 23 become "Lunch 1" to "Lunch 3", clear of the ids
    // above.
    for (qint64 id = 21; id <= 23; ++id) {
        Category c = cat(id, 0, 1);
        c.name = QStringLiteral("Lunch %1").arg(id - 20);
        rows << c;
    }
    storeCategories(rows);
    // The bill to be refunded. Its asset 1 is the fixture's cash account "a1", the name awaited on
    // the refund page.
    Bill source;
    source.id = 10;
    source.userid = QStringLiteral("u1");
    source.type = Bill::kTypeSpend;
    source.money = 128;
    source.assetid = 1;
    source.time = 1699990000;
    source.status = Bill::kStatusSynced;
    source.remark = QStringLiteral("Dinner");
    BillDao(db.get()).insertOrReplace(source);
    nav->resize(900, 760);
    KV::saveSysBool(QLatin1String(TransferState::kKeyCreditHuanKuan), true); // no tip dialog

    // The stored rows are shared by all rounds, while the pages are made anew in each. An ASSERT
    // in here returns from the lambda alone: it ends the round before its pops, not the whole
    // test.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        const auto shoot = [&](const char *name) {
            spinFor(80);
            const QImage image = renderWidget(nav);
            // The picture must be dark in the dark theme and light otherwise, which catches a page
            // painted in the wrong theme.
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/%1_%2.png").arg(QLatin1String(name), v.suffix())));
        };

        BillEditorArgs args;
        args.initAssetId = 1;
        BillEditorEnv e = env();
        // env() sets the asset and image switches but not this one.
        e.tagOn = true;
        auto *page = new SubmitBillPage(args, UserSession::app(), e);
        nav->push(page);
        // The category page and its cells may appear some time after the push, so the pointer is
        // tested before its cells.
        ASSERT_TRUE(spinUntil([page] {
            return page->categoryPage(0) && !page->categoryPage(0)->rowCells().isEmpty();
        }));
        for (const char c : std::string("128.5")) {
            const int d = c - '0';
            // Keys are numbered in rows of four with the digits in the first three columns: 5
            // gives 4 / 3 * 4 + 4 % 3 = 5, and 8 gives 7 / 3 * 4 + 7 % 3 = 9. The separator is
            // tested first because d is -2 for it.
            page->model().keypad().onCellCallback(c == '.' ? CalculatePanelState::kIndexSeparator
                    : d == 0                               ? CalculatePanelState::kIndexZero
                                                           : (d - 1) / 3 * 4 + (d - 1) % 3);
        }
        page->remarkField()->setText(QStringLiteral("Dinner with friends"));
        shoot("bill_editor_expense");

        // Leaving with that entry asks first; Keep editing has the keys.
        QTest::keyClick(page->body(), Qt::Key_Escape);
        auto *question = qobject_cast<NXDialogReact *>(nav->top());
        ASSERT_NE(question, nullptr);
        shoot("bill_editor_leave_question");
        // The cancel button is the one that keeps editing, so the page with its entry must come
        // back on top.
        question->cancelButton()->click();
        ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));

        // The kinds' tab bar by the keyboard: reached by Tab, its outline moved to "Income".
        nav->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the activation is awaited
        // before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
        page->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->tabBar(), Qt::Key_Right);
        shoot("bill_editor_tabs_keys");
        // Takes the focus off the tab bar, so that the transfer picture doesn't show it there.
        page->body()->setFocus(Qt::OtherFocusReason);

        page->selectTab(2);
        // From the cash account (100) to the credit card (-50), both read back from the database.
        page->transferPage()->state().onSetOutAsset(AssetDao(db.get()).findById(1));
        page->transferPage()->state().onSetInAsset(AssetDao(db.get()).findById(2));
        shoot("bill_editor_transfer");
        nav->pop();
        flushDeletes();

        auto *refund = new RefundSubmitPage(
            source, std::nullopt, UserSession::app(), db.get(), QStringLiteral("u1"));
        nav->push(refund);
        ASSERT_TRUE(spinUntil([refund] { return refund->accountValue()->text() == "a1"; }));
        shoot("refund_submit");
        nav->pop();
        flushDeletes();
    });
}

// A first start without the service: the signed-out editor shows the built-in categories with
// their glyphs, named in the display language (renamed when it changes, as start-up does).
TEST_F(BillScreenshots, OfflineEditorShowsTheBuiltInCategories)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    // Undoes the sign-in made by the fixture's SetUp.
    api.signOut();
    // Nothing listens on this port, so requests fail and the categories shown can't come from the
    // fake service.
    ServerHostConfig::updateSelectHost(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    nav->resize(900, 760);
    const QRegularExpression han(QStringLiteral("\\p{Han}"));

    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        // Runs in every round, after the language is set and before the page is made, so that the
        // page finds the names already in that language.
        BuiltInCategoryNames::follow(db.get());
        BillEditorEnv e = env(false);
        // Replaces the book of "u1" that env() fills in even when signed out.
        e.currentBook = Book(-1, QString(), QStringLiteral("Default"));
        auto *page = new SubmitBillPage({}, UserSession::app(), e);
        nav->push(page);
        ASSERT_TRUE(spinUntil([page] {
            return page->categoryPage(0) && !page->categoryPage(0)->rowCells().isEmpty();
        }));
        QStringList names;
        // Cells come grouped by row, and the open subcategories separately; both are gathered so
        // the language check below covers them too.
        for (const auto &row : page->categoryPage(0)->rowCells()) {
            for (const CategoryItemCell *cell : row)
                names << cell->accessibleName();
        }
        for (const CategoryItemCell *cell : page->categoryPage(0)->subCells())
            names << cell->accessibleName();
        // value(0) yields an empty string for an empty list, so a missing name fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(names.value(0), v.chinese ? "餐饮" : "Food");
        if (!v.chinese) {
            // One Chinese character anywhere means a name was left untranslated; the failure
            // prints the whole list.
            EXPECT_FALSE(names.join(u' ').contains(han)) << names.join(u' ').toStdString();
        }
        spinFor(80);
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/bill_editor_offline_%1.png").arg(v.suffix())));
        nav->pop();
        flushDeletes();
    });
}

// A book without expense categories: the kit's empty view with "Add Category" in place of the
// grid, at a phone's width and at the desktop's.
TEST_F(BillScreenshots, BookWithoutCategoriesOffersToAddOne)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        // Both widths are shot in each round. 390 is below 600 and adds "_phone" to the file name,
        // 900 adds nothing, so the two pictures don't overwrite each other.
        for (const QSize size : { QSize(900, 760), QSize(390, 760) }) {
            nav->resize(size);
            // This test never calls storeCategories, so neither the database nor the fake service
            // is given a category for the book.
            auto *page = new SubmitBillPage({}, UserSession::app(), env());
            nav->push(page);
            // isVisible() holds only once the empty view is really on screen, not merely created.
            ASSERT_TRUE(spinUntil([page] {
                return page->categoryPage(0) && page->categoryPage(0)->emptyView()->isVisible();
            }));
            spinFor(80);
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                dir
                    + QStringLiteral("/bill_editor_no_category%1_%2.png")
                          .arg(size.width() < 600 ? QStringLiteral("_phone") : QString(),
                              v.suffix())));
            nav->pop();
            flushDeletes();
        }
    });
}

} // namespace
