// The card wallet and the card editor on a window: the wallet's list, type bar and sort mode
// over the fake service, the number field's formatting while typing, a save that closes the
// editor and reloads the wallet, and the screenshots of both.

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/user.h"
#include "gui/cards/card_item_widget.h"
#include "gui/cards/card_manage_page.h"
#include "gui/cards/card_submit_page.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_card_service.h"
#include "support/kit_fixture.h"
#include "support/qt_printers.h"
#include "support/shown_texts.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace card_pages_test {
namespace {

// The same id signs in to the fake service, fills the session and owns the cards built below, so
// the cards belong to the signed-in user.
const QString kUser = QStringLiteral("u100");

// Builds a card as the service would send it. The creation time is 1700000000 plus the id, so card
// 3 is two seconds newer than card 1 and no two ids share a time.
FakeService::Json cardJson(qint64 id, int type, const QString &bank, const QString &number,
    const QString &owner = QString(), const QString &remark = QString())
{
    Card card(id, kUser, type, number, bank, owner, remark);
    card.createtime = 1700000000 + id;
    return card.toJson();
}

class CardPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the steps after it, and the tests, rely on what it sets up.
        // The service sign-in and the session then get the same user id.
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("cards.db")), QString());
        api.signIn(kUser);
        User user;
        user.id = kUser;
        session.setUser(user);
    }
    void TearDown() override
    {
        // Lets the requests still under way end before the window is taken down. It is an EXPECT,
        // as a failing ASSERT would return here and skip the base's TearDown.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Pushes a wallet and returns it once its first load is over. Cards meant for that load must
    // be in the fake service before the call; later ones need a refresh. On a timeout the test is
    // marked as failed, but the page is returned all the same.
    CardManage *openWallet()
    {
        auto *page = new CardManage(session, db.get());
        nav->push(page);
        // Both conditions count: something must have been loaded, and no load may still be
        // running, or a test could look at the list while it is about to change.
        EXPECT_TRUE(spinUntil([page] {
            return page->presenter()->loaded.get()
                && !page->presenter()->loadState().get().isLoading();
        }));
        return page;
    }

    FakeApi api;
    FakeCardService cards { api.service };
    FixedUserSession session;
    // Declared before db, so it is destroyed after it: the database closes its file before the
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(CardPagesTest, TheWalletShowsTheTypeBarOnlyForTwoTypesAndSortsWhileAllCardsShow)
{
    cards.add(cardJson(1, 0, "Bank A", "6222020012345678"));
    CardManage *page = openWallet();
    ASSERT_EQ(page->cardWidgets().size(), 1);
    EXPECT_FALSE(page->typeBar()->isVisible()) << "one type";

    cards.add(cardJson(2, 1, "Bank B", "4392111122223333"));
    cards.add(cardJson(3, 0, "Bank C", "6222030099998888"));
    // Adding to the fake service changes nothing on the page by itself; this refresh fetches cards
    // 2 and 3.
    page->presenter()->refreshByUser();
    ASSERT_TRUE(spinUntil([page] { return page->cardWidgets().size() == 3; }));
    ASSERT_TRUE(page->typeBar()->isVisible());
    // One chip for all cards and one for each type in use: types 0 and 1 give three chips. Cards 1
    // and 3 are of type 0, hence the count of 2 in the second chip.
    ASSERT_EQ(page->typeChips().size(), 3);
    EXPECT_EQ(page->typeChips().at(0)->text(), QStringLiteral("All (3)"));
    EXPECT_EQ(page->typeChips().at(1)->text(), QStringLiteral("Debit Card (2)"));

    // The last chip stands for type 1, which only card 2 has.
    QTest::mouseClick(page->typeChips().at(2), Qt::LeftButton);
    ASSERT_EQ(page->cardWidgets().size(), 1);
    EXPECT_EQ(page->cardWidgets().first()->card().id, 2);
    // The mode is switched on while one type is shown, so the sort list stays hidden. The mode
    // itself remains set: tapping the first chip below brings the list up without setting it
    // again.
    page->presenter()->sortMode.set(true);
    EXPECT_FALSE(page->sortList()->isVisible()) << "no sorting of one type";

    QTest::mouseClick(page->typeChips().at(0), Qt::LeftButton);
    ASSERT_TRUE(page->sortList()->isVisible());
    EXPECT_FALSE(page->saveBar()->isVisible());
    CategorySortListView *list = page->sortList();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Moves the first row one place down, so cards 1, 2, 3 become 2, 1, 3. This is the first
    // change of the order, and the save bar comes up with it.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(page->saveBar()->isVisible());
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The bar goes away once the order is saved, so the request looked up next has been sent by
    // then.
    ASSERT_TRUE(spinUntil([page] { return !page->saveBar()->isVisible(); }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("usercard/reorder"))->field("v"),
        QStringLiteral("[2,1,3]"));
    EXPECT_FALSE(page->sortList()->isVisible()) << "the sort mode ends with the saved order";
}

TEST_F(CardPagesTest, TheNumberFieldGroupsDigitsWhileTypingAndFollowsTheType)
{
    // No card is passed in, so the editor starts with an empty form for a new one.
    auto *editor = new CardSubmitPage(std::nullopt, session, db.get());
    nav->push(editor);
    DecoratedLineEdit *number = editor->cardNoField();
    number->setFocus();
    // The letter and the hyphen are dropped, which leaves the 13 digits 6222020012345. Groups of
    // four need three blanks, so the text is 16 characters long and the cursor stands at its end.
    QTest::keyClicks(number, QStringLiteral("62a22020-012345"));
    EXPECT_EQ(number->text(), QStringLiteral("6222 0200 1234 5"));
    EXPECT_EQ(number->cursorPosition(), 16);
    // Position 4 is behind the first group and before its blank. The 9 becomes the fifth digit and
    // opens the second group, so the cursor lands at 6: four digits, the blank and the 9.
    number->setCursorPosition(4);
    QTest::keyClick(number, Qt::Key_9);
    EXPECT_EQ(number->text(), QStringLiteral("6222 9020 0123 45"));
    EXPECT_EQ(number->cursorPosition(), 6) << "behind the typed digit, past the blank";

    // Type 4 takes the number as plain text: the blanks go, and a hyphen and a letter are
    // accepted. Going back to type 0 drops both again and regroups the 14 digits as 4, 4, 4 and 2.
    editor->chooseType(4);
    EXPECT_EQ(number->text(), QStringLiteral("62229020012345"));
    QTest::keyClicks(number, QStringLiteral("-X"));
    EXPECT_EQ(number->text(), QStringLiteral("62229020012345-X"));
    editor->chooseType(0);
    EXPECT_EQ(number->text(), QStringLiteral("6222 9020 0123 45"));
}

TEST_F(CardPagesTest, ASavedCardClosesTheEditorAndTheWalletShowsIt)
{
    CardManage *wallet = openWallet();
    ASSERT_TRUE(wallet->emptyView()->isVisible());
    auto *editor = new CardSubmitPage(std::nullopt, session, db.get());
    nav->push(editor);

    // Both fields are empty, so one save must report both errors and not stop at the first.
    // Nothing may reach the service while a field fails.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->nameError()->text(), QStringLiteral("Name cannot be empty"));
    EXPECT_EQ(editor->cardNoError()->text(), QStringLiteral("Card No. cannot be empty"));
    EXPECT_TRUE(editor->cardNoField()->hasFocus()) << "the last failing field";
    EXPECT_EQ(api.service.requestCount(QStringLiteral("usercard/submit")), 0);

    editor->nameField()->setText(QStringLiteral("Bank A"));
    editor->cardNoField()->setFocus();
    // Typed key by key and not set as text, so the number passes through the grouping of the field
    // as it does for a user.
    QTest::keyClicks(editor->cardNoField(), QStringLiteral("6222020012345"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Two separate waits: the editor closes first, and the wallet's list may still be loading the
    // new card when it is on top again.
    ASSERT_TRUE(spinUntil([this, wallet] { return nav->top() == wallet; }));
    ASSERT_TRUE(spinUntil([wallet] { return wallet->cardWidgets().size() == 1; }));
    EXPECT_EQ(
        wallet->cardWidgets().first()->numberLabel()->text(), QStringLiteral("6222 0200 1234 5"));
}

// On the desktop the editor is a dialog as high as its form while the window holds it, with no
// scroll bar; a window too low for the form scrolls it.
TEST_F(CardPagesTest, TheEditorDialogShowsItsWholeFormWhileTheWindowHoldsIt)
{
    for (const bool roomy : { true, false }) {
        SCOPED_TRACE(roomy ? "roomy window" : "low window");
        nav->resize(1580, roomy ? 980 : 360);
        CardSubmitPage::show(home, session);
        ASSERT_TRUE(spinUntil([this] { return top<CardSubmitPage>() != nullptr; }));
        // Gives the dialog time to take its final size before the heights are read.
        spinFor(50);
        auto *scroll = top<CardSubmitPage>()->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // The form fits when the scrolled widget is no higher than the viewport that shows it. The
        // scroll bar is then checked against this measured result, not against the window size.
        const bool formFits = scroll->widget()->height() <= scroll->viewport()->height();
        EXPECT_EQ(formFits, roomy)
            << scroll->widget()->height() << " in " << scroll->viewport()->height();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), !formFits);
        // Each round ends back on the home page with its dialog deleted, so the next round
        // measures a dialog laid out for its own window size.
        nav->pop();
        flushDeletes();
    }
}

// The editor in its desktop dialog: untouched, a tap outside closes it; with a bank typed, the
// tap outside asks first (it closed the dialog with the typing), Keep editing keeps the text and
// Discard closes it.
TEST_F(CardPagesTest, TheEditorDialogAsksBeforeATapOutsideDropsWhatWasTyped)
{
    nav->resize(1580, 980);
    // Clicks near the top left corner of the widget two parents above the editor, which lies
    // outside the dialog. The editor must be on top when this is called, since the host is looked
    // up from it each time.
    const auto tapOutside = [this] {
        QWidget *host = top<CardSubmitPage>()->parentWidget()->parentWidget();
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(4, 4));
    };
    CardSubmitPage::show(home, session);
    ASSERT_TRUE(spinUntil([this] { return top<CardSubmitPage>() != nullptr; }));
    tapOutside();
    EXPECT_TRUE(spinUntil([this] { return nav->top() == home; })) << "nothing typed";
    flushDeletes();

    CardSubmitPage::show(home, session);
    ASSERT_TRUE(spinUntil([this] { return top<CardSubmitPage>() != nullptr; }));
    CardSubmitPage *editor = top<CardSubmitPage>();
    editor->nameField()->setFocus();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Bank A"));
    tapOutside();
    auto *question = top<NXDialogReact>();
    ASSERT_NE(question, nullptr) << "the typing went unasked";
    // The cancel button is the one that keeps editing. The same editor object must come back on
    // top with its text, not a new one.
    question->cancelButton()->click();
    ASSERT_TRUE(spinUntil([this, editor] { return nav->top() == editor; }));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Bank A"));
    // Keeping the text once does not switch the question off: the next tap outside asks again, and
    // this time the confirm button discards.
    tapOutside();
    question = top<NXDialogReact>();
    ASSERT_NE(question, nullptr);
    question->confirmButton()->click();
    EXPECT_TRUE(spinUntil([this] { return nav->top() == home; }));
    flushDeletes();
}

TEST_F(CardPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // A device of its own for each look: nothing stored, so the wallet asks the service.
        db = DBProvider::openDatabase(
            dir.filePath(QStringLiteral("cards_%1.db").arg(look.suffix())), QString());
        // Every look uses the ids 1 to 3 again, so the cards of the look before must go first.
        cards.cards.clear();
        if (look.chinese) {
            cards.add(cardJson(1, 0, "招商银行", "6225880123456789", "张三", "工资卡"));
            cards.add(cardJson(2, 1, "中信银行", "4392260011112222", "张三"));
            cards.add(cardJson(3, 3, "华泰证券", "666800123456"));
        } else {
            cards.add(cardJson(1, 0, "River Bank", "6225880123456789", "Alex Lee", "salary"));
            cards.add(cardJson(2, 1, "Harbour Bank", "4392260011112222", "Alex Lee"));
            cards.add(cardJson(3, 3, "North Securities", "666800123456"));
        }
        AllowedHanTexts fixture({ "招商银行", "张三", "工资卡", "中信银行", "华泰证券" });
        CardManage *wallet = openWallet();
        // A failing ASSERT leaves only the lambda, that is this look; it does not return from the
        // test itself.
        ASSERT_EQ(wallet->cardWidgets().size(), 3);
        nav->resize(520, 700);
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(wallet,
            QDir(outDir).filePath(QStringLiteral("card_wallet_page_%1.png").arg(look.suffix()))));

        // Opened with an existing card, so the other fields are filled and only the cleared name
        // fails on saving.
        auto *editor = new CardSubmitPage(Card::fromJson(cards.cards.first()), session, db.get());
        nav->push(editor);
        editor->nameField()->clear();
        editor->onSave(); // the name's error shows, and the field takes the keys
        // The caret and the focused underline show only in the active window, which the
        // offscreen platform makes active in its own time.
        nav->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(nav));
        EXPECT_TRUE(spinUntil([editor] { return editor->nameField()->hasFocus(); }));
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(editor,
            QDir(outDir).filePath(QStringLiteral("card_editor_%1.png").arg(look.suffix()))));
        // The editor and the wallet were given the plain pointer of db, and the next look replaces
        // db and so destroys that database. Both pages must be deleted before then.
        nav->pop();
        nav->pop();
        flushDeletes();
    });
}

} // namespace card_pages_test
