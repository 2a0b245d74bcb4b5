// The account editor and its balance adjustment page over a database of their own and the fake
// service: an edited card's balance waits for its installments, a changed balance goes through
// the adjustment page (generate, or not after a confirmation), unsynced bills block it; and
// screenshots of a new account and an edited card.

#include "base/asset/asset_diff_presenter.h"
#include "base/asset/asset_page_args.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "gui/asset/asset_diff_page.h"
#include "gui/asset/asset_submit_page.h"
#include "gui/asset/choose_date_sheet.h"
#include "gui/asset/loan_submit_page.h"
#include "gui/asset/set_credit_pay_date_sheet.h"
#include "gui/asset/shared_limit_widget.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/asset_pages.h"
#include "gui/shell/page_catalog.h"
#include "gui/theme/app_theme.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Builds a credit card of user "u100" with its credit details filled in: statement day 5, a limit
// of 20000 and the statement-day rule on (statein 1). Tests that need the rule off change statein
// before storing the card. A negative `money` is shown as a negative balance.
Asset submitCard(qint64 id, double money, const QString &name = QStringLiteral("Travel Card"))
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = Asset::kTypeCredit;
    asset.stype = 22;
    asset.name = name;
    asset.icon = QStringLiteral("card");
    asset.color = QStringLiteral("#3F7CE0");
    asset.money = money;
    CreditInfo credit;
    credit.statedate = 5;
    credit.paydate2 = QStringLiteral("10d");
    credit.limit = 20000;
    credit.statein = 1;
    asset.creditInfo = credit;
    return asset;
}

// Builds a cash account, which has no credit details. The editor shows its stored balance as it
// is, hides the limit row, and stores a typed balance unchanged, which makes it the simple
// counterpart to submitCard.
Asset submitCash(qint64 id, double money)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = Asset::kTypeMoney;
    asset.stype = 11;
    asset.name = QStringLiteral("Wallet");
    asset.icon = QStringLiteral("cash");
    asset.money = money;
    return asset;
}

// Builds an installment plan on card `cardId` whose money equals its total. The editor counts that
// amount into the card's shown balance: a card stored at -200 with a plan of 1000 reads -1200,
// while the stored row keeps -200.
Installment submitPlan(qint64 id, qint64 cardId, double money)
{
    Installment plan;
    plan.dataId = id;
    plan.userid = QStringLiteral("u100");
    plan.assetid = cardId;
    plan.money = money;
    plan.totalMoney = money;
    plan.status = 1;
    plan.inCount = 1;
    return plan;
}

// A left click at `at` of `inside`, given to the widget there as the window would.
void clickAt(QWidget *inside, QPoint at)
{
    // QTest delivers a click to exactly the widget it is given, so the child under the point has
    // to be looked up first. Without this the row would get clicks that a user makes on its title
    // or its switch. childAt() gives null where no child lies, and then `inside` itself takes the
    // click.
    QWidget *under = inside->childAt(at);
    if (!under)
        under = inside;
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(inside, at));
}

// The second half of a double click at `at` of `inside` whose first click was elsewhere: the
// double-click event and the release that Qt gives the widget there.
void secondHalfOfDoubleClickAt(QWidget *inside, QPoint at)
{
    // The lookup starts from the window and not from `inside`, because the event must go to
    // whatever lies at that place now, after a sheet that covered it has closed.
    QWidget *window = inside->window();
    const QPoint inWindow = inside->mapTo(window, at);
    QWidget *under = window->childAt(inWindow);
    if (!under)
        under = window;
    // Qt sends a double-click event in place of the second press, so no plain press comes before
    // the release. A widget that doesn't handle double clicks treats the event as a press by
    // default, and the release then completes a click; this is how a stray second half could
    // trigger a control.
    for (const QEvent::Type type : { QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        const QPoint local = under->mapFrom(window, inWindow);
        // The last button argument is the state after the event: the left button is still held
        // during the double click and no button is held after the release.
        QMouseEvent event(type, local, under->mapToGlobal(local), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the event may live on the stack and the
        // caller can check the effect at once.
        QApplication::sendEvent(under, &event);
    }
}

// A point of the statement-day rule's row past the end of its title's text, left of its help
// icon and switch.
QPoint besideStateInTitle(AssetSubmitPage *page)
{
    // The label can be wider than its text, so the point is measured from the drawn text and not
    // from the label's edge. With a text 200 pixels wide, the point lies 240 pixels from the
    // label's left side.
    QLabel *title = page->stateInRow()->titleLabel();
    const int textEnd = title->fontMetrics().horizontalAdvance(title->text());
    const QPoint at = title->mapTo(page->stateInRow(), QPoint(textEnd + 40, title->height() / 2));
    // Guards the helper itself: with a longer text or a wider font the point could reach the help
    // icon, and the tests would then click something else than the bare row.
    EXPECT_LT(at.x(), page->stateInHelpButton()->mapTo(page->stateInRow(), QPoint()).x());
    return at;
}

// Gives each test its own database file, a signed-in user of the fake service and a service that
// accepts saves. The tests open an editor, drive it through its widgets or its presenter, and then
// compare the last request and the stored row with what the page showed.
class AssetSubmitPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("submit.db")), QString());
        api.signIn();
        // Answers a save with the very account it was sent in `v`. A row read after a save
        // therefore holds the submitted values, whether the page stores its own copy or the one
        // from the reply.
        api.service.on(QStringLiteral("asset/submit"), [](const FakeService::Request &request) {
            Json data = Json::object();
            data["asset"] = Json::parse(request.field(QStringLiteral("v")).toStdString());
            return FakeService::Reply::ok(data);
        });
    }
    void TearDown() override
    {
        // A request still under way would outlive the service and the database, which are
        // destroyed after this method, so it has to end first.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Stores `asset`, replacing a row with the same id, and opens the editor on the row as read
    // back from the database. The page is returned while its delayed loads are still pending, so
    // callers wait for Save to be enabled before they use it. The pointer is good until the page
    // is popped and flushDeletes() runs.
    AssetSubmitPage *openEdit(const Asset &asset)
    {
        AssetDao(db.get()).insertOrReplace(asset);
        auto *page
            = new AssetSubmitPage({ .editAsset = AssetDao(db.get()).findById(asset.assetId) },
                UserSession::app(), db.get(), QStringLiteral("u100"));
        nav->push(page);
        return page;
    }

    // Saves `balance` and gives the balance page that opens.
    AssetDiffPage *saveForDiff(AssetSubmitPage *page, const QString &balance)
    {
        // Typing adds to the text already there, so the field is emptied first. Without this,
        // typing -1500 into a field that shows -1200 would give a mix of both.
        page->balanceItem()->setText(QString());
        QTest::keyClicks(page->balanceItem()->lineEdit(), balance); // as typed: signs and decimals
        EXPECT_EQ(page->balanceItem()->text(), balance);
        page->onSave();
        // The result isn't checked here. If no balance page opens, the method returns null after
        // the wait, and callers assert on that.
        spinUntil([this] { return top<AssetDiffPage>() != nullptr; });
        return top<AssetDiffPage>();
    }

    // The order matters: members are destroyed from the last to the first, so the database closes
    // before its directory is deleted.
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// Follows one change through both pages: the stored -200 and the plan of 1000 show as -1200,
// typing -1500 makes a difference of -300, and that difference is applied to the stored -200.
TEST_F(AssetSubmitPageTest, AnEditedCardWaitsForItsInstallmentsThenGeneratesTheDifferenceBill)
{
    InstallmentDao(db.get()).insertOrReplace(submitPlan(1, 5, 1000));
    AssetSubmitPage *page = openEdit(submitCard(5, -200));
    // Before the delayed loads: neither the balance nor Save can be used.
    EXPECT_FALSE(page->balanceItem()->fieldWidget()->isEnabled());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    // Save is enabled once the installments are loaded, and from here on the shown balance
    // includes them. Reading it earlier would see a balance without its final value.
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    EXPECT_TRUE(page->balanceItem()->fieldWidget()->isEnabled());
    EXPECT_EQ(page->balanceItem()->text(), QStringLiteral("-1200"));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Edit Asset"));
    EXPECT_TRUE(page->installRow()->isVisibleTo(page));
    EXPECT_EQ(page->limitWidget()->limitText(), QStringLiteral("20000.00"));
    EXPECT_EQ(page->stateDateLabel()->text(), QStringLiteral("05"));

    AssetDiffPage *diff = saveForDiff(page, QStringLiteral("-1500"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->differenceLabel()->text(), QStringLiteral("-300.00"));
    EXPECT_EQ(
        diff->remarkItem()->text(), QStringLiteral("Balance adjustment (-1200.00 ~ -1500.00)"));
    // No category is chosen on purpose: the request below shows that this is sent as cateid -1 and
    // doesn't stop the bill from being generated.
    EXPECT_EQ(diff->categoryLabel()->text(), QStringLiteral("Not selected"));
    diff->generateButton()->click();

    ASSERT_TRUE(spinUntil(
        [this] { return api.service.requestCount(QStringLiteral("asset/submit")) == 1; }));
    // The balance page and the editor both close after the reply, so this wait must come before
    // the stored row is read. The request count alone shows just that the request arrived.
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
    const FakeService::Request request = *api.service.lastRequest(QStringLiteral("asset/submit"));
    // The raw string needs its own delimiter `x`, because the JSON holds a closing bracket
    // followed by a quote, which would end a plain raw string too early.
    EXPECT_EQ(request.field(QStringLiteral("diffparams")),
        QStringLiteral(
            R"x({"cateid":-1,"billflag":0,"remark":"Balance adjustment (-1200.00 ~ -1500.00)"})x"));
    // The new stored balance is -200 - 300 = -500 and not the typed -1500, since the 1000 of the
    // plan is kept in the plan and must not be counted twice.
    EXPECT_EQ(AssetDao(db.get()).findById(5)->money, -500);
}

// Enter in the name or the balance presses Save as a click would: a valid account is sent and the
// editor closes; a blank name sends nothing and says why; while Save is disabled (before the
// delayed loads) Enter does nothing.
TEST_F(AssetSubmitPageTest, EnterInAFieldPressesSave)
{
    // One way to press Enter and what must follow. Each case stores its account anew through
    // openEdit(), so a name saved by an earlier case doesn't carry over.
    struct Case
    {
        bool inBalance;
        int key;
        QString name;
        // Says whether to wait for the loads and is also the expected state of Save when the key
        // is pressed. False leaves the card's installments pending, so Save is still disabled.
        bool waitReady;
        bool sent;
        // The messages expected when nothing is sent, in order. An empty list in such a case
        // demands silence; cases that send don't look at it.
        QStringList told;
        Asset asset;
    };
    // A card with installments: Save waits for them to load.
    InstallmentDao(db.get()).insertOrReplace(submitPlan(1, 5, 1000));
    const QList<Case> cases = {
        { false, Qt::Key_Return, QStringLiteral("Purse"), true, true, {}, submitCash(8, 5) },
        { true, Qt::Key_Enter, QStringLiteral("Purse"), true, true, {}, submitCash(8, 5) },
        { false, Qt::Key_Return, QString(), true, false, { S::current().alert_no_name() },
            submitCash(8, 5) },
        { false, Qt::Key_Return, QStringLiteral("Purse"), false, false, {}, submitCard(5, -200) },
        // A name over the limit stays whole in the field and Save says why it refuses it.
        { false, Qt::Key_Return, QString(31, u'n'), true, false,
            { QStringLiteral("Name cannot exceed 30 characters") }, submitCash(8, 5) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.inBalance ? " balance" : " name"));
        // A recorder for each case keeps the messages of earlier cases out of the comparison.
        RecordingToasts toasts;
        // The service counts requests over the whole test, so each case compares with the count it
        // started from.
        const int before = api.service.requestCount(QStringLiteral("asset/submit"));
        AssetSubmitPage *page = openEdit(c.asset);
        if (c.waitReady) {
            ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
        }
        // Checks the starting point of both kinds of case. For the card nothing has waited since
        // the page was opened, so a Save that is already enabled here would make the disabled case
        // meaningless.
        ASSERT_EQ(page->saveButton()->isEnabled(), c.waitReady);
        page->nameItem()->setText(QString());
        QTest::keyClicks(page->nameItem()->lineEdit(), c.name); // typed, as the user does
        // The 31 characters must arrive uncut: a field that shortened the name to 30 would make it
        // valid, and the refusal would never be tested.
        EXPECT_EQ(page->nameItem()->lineEdit()->text(), c.name);
        QWidget *field = (c.inBalance ? page->balanceItem() : page->nameItem())->lineEdit();
        field->setFocus();
        // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter with
        // the keypad modifier, so the event is built as a real keyboard would send it.
        QTest::keyClick(field, static_cast<Qt::Key>(c.key),
            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (c.sent) {
            // The balance was left as it was, so the save goes straight to the server without the
            // balance page, and the editor closes by itself.
            ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
            EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), before + 1);
            EXPECT_EQ(AssetDao(db.get()).findById(c.asset.assetId)->name, c.name);
        } else {
            // Runs what the key press may have queued, so that a request or a message sent a
            // little later would still be noticed by the checks below.
            QCoreApplication::processEvents();
            EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), before);
            EXPECT_EQ(top<AssetSubmitPage>(), page);
            EXPECT_EQ(toasts.messages(), c.told);
            // Returns at once for the refused names. For the card it lets the delayed loads finish
            // while the page still exists, and shows that Save does become usable.
            ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
            nav->pop();
            flushDeletes();
        }
    }
}

// Covers the two ways of not generating a bill. Going back cancels the save altogether, while the
// skip button saves the account without a bill once the question is confirmed.
TEST_F(AssetSubmitPageTest, NotGeneratingAsksFirstAndLeavingTheBalancePageSavesNothing)
{
    AssetSubmitPage *page = openEdit(submitCash(8, 800));
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    EXPECT_EQ(page->balanceItem()->text(), QStringLiteral("800"));
    EXPECT_FALSE(page->limitRow()->isVisibleTo(page));

    // Back from the balance page: nothing is sent, the editor stays.
    AssetDiffPage *diff = saveForDiff(page, QStringLiteral("1000"));
    ASSERT_NE(diff, nullptr);
    nav->pop();
    // Gives a request wrongly started by the closing balance page time to show up before the count
    // is compared with zero.
    spinFor(50);
    EXPECT_EQ(top<AssetSubmitPage>(), page);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), 0);

    // The editor must still be usable after the way back, so a second save opens a new balance
    // page for the same change from 800 to 1000.
    diff = saveForDiff(page, QStringLiteral("1000"));
    ASSERT_NE(diff, nullptr);
    diff->skipButton()->click();
    // The skip button sends nothing yet; the save depends on the answer to this dialog.
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    EXPECT_EQ(top<NXDialogReact>()->messageLabel()->text(),
        QStringLiteral(
            "Are you sure you want to save the asset without generating a modification record?"));
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil(
        [this] { return api.service.requestCount(QStringLiteral("asset/submit")) == 1; }));
    // The absence of this field is what tells a save without a bill from one with it; the account
    // itself is sent either way.
    EXPECT_FALSE(api.service.lastRequest(QStringLiteral("asset/submit"))
                     ->hasField(QStringLiteral("diffparams")));
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
    // A cash account has no installments, so the typed 1000 is stored as it is.
    EXPECT_EQ(AssetDao(db.get()).findById(8)->money, 1000);
}

TEST_F(AssetSubmitPageTest, UnsyncedBillsBlockABalanceChange)
{
    // A bill with a local change that is yet to be synced. It is given an id, a user and a status
    // but not account 8, and it still blocks that account's balance change.
    Bill waiting;
    waiting.id = 70;
    waiting.userid = QStringLiteral("u100");
    waiting.status = Bill::kStatusChanged;
    BillDao(db.get()).insertOrReplace(waiting);
    AssetSubmitPage *page = openEdit(submitCash(8, 800));
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    // The change from 800 to 900 is what meets the block, so the balance has to differ from the
    // stored one before Save.
    page->balanceItem()->setText(QStringLiteral("900"));
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    EXPECT_TRUE(top<NXDialogReact>()->messageLabel()->text().startsWith(
        QStringLiteral("Unsynced bills found. Please sync before modifying asset amount:")));
    // With no cancel button the dialog is a notice and not a question: confirming it closes the
    // dialog and must not go on with the save, as the count below shows.
    EXPECT_EQ(top<NXDialogReact>()->cancelButton(), nullptr);
    top<NXDialogReact>()->confirmButton()->click();
    spinFor(50);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), 0);
    EXPECT_EQ(top<AssetSubmitPage>(), page);
}

// The statement-day rule's switch changes by a tap on it or on its row only: a tap on the title
// explains the rule, and nothing else the editor does or meets (the other fields, the day
// sheets closed by the first click of a double click, the type picked again, the language and
// the theme, a sync storing the card anew) sets it.
TEST_F(AssetSubmitPageTest, TheStatementDayRuleChangesOnlyByATapOnItsSwitchOrRow)
{
    // Waits for the rule's explanation, checks it and closes it. An ASSERT leaves just this
    // lambda, so the calling path goes on and the checks after it still run.
    const auto closeDialog = [this] {
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
        EXPECT_EQ(top<NXDialogReact>()->messageLabel()->text(),
            S::current().account_state_date_incount_hint());
        EXPECT_EQ(top<NXDialogReact>()->cancelButton(), nullptr);
        top<NXDialogReact>()->confirmButton()->click();
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() == nullptr; }));
    };
    // Changes the language, tells the page with a LanguageChange event and then applies the theme.
    // The event is delivered before sendEvent() returns, so the page has handled the language by
    // the time the theme changes.
    const auto relook = [](AssetSubmitPage *page, const char *language, bool dark) {
        languageProvider().set(DisplayLanguage::fromCode(QLatin1StringView(language)));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        AppTheme::instance().apply(AppTheme::build(dark));
    };
    // The table of things done to an open editor. An `act` must leave the editor on top with its
    // dialogs and sheets closed, because the loop below reads the page and then pops once.
    const struct
    {
        const char *path;
        std::function<void(AssetSubmitPage *)> act;
        // True if the rule must end as the opposite of what it was, false if it must stay.
        bool toggles;
    } paths[] = {
        { "a tap on the switch",
            [](AssetSubmitPage *page) { QTest::mouseClick(page->stateInSwitch(), Qt::LeftButton); },
            true },
        { "a tap on the row beside its title",
            [](AssetSubmitPage *page) { clickAt(page->stateInRow(), besideStateInTitle(page)); },
            true },
        { "a tap on the title",
            [&](AssetSubmitPage *page) {
                // Aims 8 pixels inside the title's left edge, where there is text. The centre
                // could miss it, as the label may be wider than its text: for a width of 300 the
                // centre is at 150, and 150 - (150 - 8) = 8.
                clickAt(page->stateInRow(),
                    page->stateInRow()->titleLabel()->geometry().center()
                        - QPoint(page->stateInRow()->titleLabel()->width() / 2 - 8, 0));
                closeDialog();
            },
            false },
        { "a tap on the help icon",
            [&](AssetSubmitPage *page) {
                QTest::mouseClick(page->stateInHelpButton(), Qt::LeftButton);
                closeDialog();
            },
            false },
        { "the other fields edited",
            [](AssetSubmitPage *page) {
                page->nameItem()->setText(QStringLiteral("Renamed"));
                page->remarkItem()->setText(QStringLiteral("Note"));
                page->balanceItem()->setText(QStringLiteral("-300"));
                page->presenter().setLimitText(QStringLiteral("800"));
                // Another switch of the same page, so a signal connected to the wrong one of the
                // two would be seen here.
                QTest::mouseClick(page->countSwitch(), Qt::LeftButton);
                page->presenter().setStateDate(-1);
                page->presenter().setPayDate(QString());
                page->presenter().setCurrency(QStringLiteral("USD"));
            },
            false },
        { "a statement day chosen with a double click over the row",
            [this](AssetSubmitPage *page) {
                page->openStateDateSheet();
                ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() != nullptr; }));
                // The cell's number is the day it chooses. This first click closes the sheet, so
                // the second half of the double click meets the editor underneath.
                QTest::mouseClick(top<ChooseDateSheet>()->cell(30), Qt::LeftButton);
                ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() == nullptr; }));
                secondHalfOfDoubleClickAt(page->stateInRow(), besideStateInTitle(page));
                // Shows that the first click did its work, so the unchanged rule isn't merely due
                // to a click that was lost.
                EXPECT_EQ(page->presenter().stateDate(), 30);
                // Nor does the day's clear button beneath the second half clear the day.
                page->openStateDateSheet();
                ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() != nullptr; }));
                QTest::mouseClick(top<ChooseDateSheet>()->cell(21), Qt::LeftButton);
                ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() == nullptr; }));
                QAbstractButton *clear = page->stateDateClearButton();
                // The clear button has to be showing, as it can be clicked just while a day is
                // set. Otherwise the second half would land on something else and prove nothing.
                ASSERT_TRUE(clear->isVisible());
                secondHalfOfDoubleClickAt(clear, clear->rect().center());
                EXPECT_EQ(page->presenter().stateDate(), 21);
            },
            false },
        { "a repayment day chosen with a double click over the switch",
            [this](AssetSubmitPage *page) {
                page->openPayDateSheet();
                ASSERT_TRUE(spinUntil([this] { return top<SetCreditPayDateSheet>() != nullptr; }));
                QTest::mouseClick(top<SetCreditPayDateSheet>()->grid()->cell(28), Qt::LeftButton);
                ASSERT_TRUE(spinUntil([this] { return top<SetCreditPayDateSheet>() == nullptr; }));
                secondHalfOfDoubleClickAt(
                    page->stateInSwitch(), page->stateInSwitch()->rect().center());
                // The repayment day is kept as text, so it is turned into a number before the
                // comparison.
                EXPECT_EQ(CreditInfo::getPayDateInt(page->presenter().payDate()), 28);
            },
            false },
        { "the card type picked again",
            [](AssetSubmitPage *page) {
                // The same type and subtype that the cards here already have. Picking them again
                // goes through the code for a type change, which must not reset the rule.
                AssetType type;
                type.type = Asset::kTypeCredit;
                type.stype = 22;
                type.name = QStringLiteral("Credit card");
                page->presenter().setType(type, std::nullopt);
            },
            false },
        { "the language and the theme switched there and back",
            [&](AssetSubmitPage *page) {
                // Goes to Chinese and dark, lets the page settle, and returns to English and
                // light. The way back matters to the paths and tests that follow, since they
                // compare English texts.
                relook(page, "zh", true);
                spinFor(20);
                relook(page, "en", false);
            },
            false },
        { "a sync storing the card with the other rule",
            [this](AssetSubmitPage *page) {
                // A new card has no stored row that a sync could replace, so the rule is simply
                // expected to stay as it was.
                if (!page->presenter().isEdit())
                    return;
                Asset stored = *AssetDao(db.get()).findById(5);
                // Stores the opposite of the current value. If the editor read the row again, its
                // switch would flip and the checks would catch it.
                stored.creditInfo->statein = stored.creditInfo->statein == 1 ? 0 : 1;
                AssetDao(db.get()).insertOrReplace(stored);
                // Both notices are sent, the typed one with the card and the plain refresh by
                // name, so an editor that reacted to either would be found out.
                AssetEvents::sendSubmitted(stored);
                EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
            },
            false },
    };
    const struct
    {
        const char *start;
        std::optional<int> storedStatein; // none: a new card
    } starts[] = { { "a new card", std::nullopt }, { "a card with the rule off", 0 },
        { "a card with the rule on", 1 } };
    AssetType creditType;
    creditType.type = Asset::kTypeCredit;
    creditType.stype = 22;
    creditType.name = QStringLiteral("Credit card");
    for (const auto &start : starts) {
        for (const auto &path : paths) {
            // Names the starting state and the path in a failure, since all the combinations run
            // through the same checks.
            SCOPED_TRACE(std::string(start.start) + ", " + path.path);
            AssetSubmitPage *page = nullptr;
            if (start.storedStatein) {
                Asset card = submitCard(5, -200);
                card.creditInfo->statein = *start.storedStatein;
                // Stores the card anew for each path, which undoes what the sync path left in the
                // database.
                page = openEdit(card);
            } else {
                page = new AssetSubmitPage({ .assetType = creditType }, UserSession::app(),
                    db.get(), QStringLiteral("u100"));
                nav->push(page);
            }
            // The clicks need a page whose loads are done, and so does the comparison: a late load
            // could otherwise set the rule after the path has run.
            ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
            spinFor(20);
            // A new card has no stored value and starts with the rule off.
            const bool before = start.storedStatein.value_or(0) == 1;
            ASSERT_EQ(page->presenter().stateIn(), before);
            path.act(page);
            spinFor(20);
            // The comparison works as an exclusive or. With the rule on, a path that toggles
            // expects true != true, which is off; one that doesn't expects true != false, which is
            // still on.
            EXPECT_EQ(page->presenter().stateIn(), before != path.toggles);
            // The switch is checked beside the presenter, because a switch that moved without its
            // value, or the other way round, would show the user a wrong state.
            EXPECT_EQ(page->stateInSwitch()->value(), before != path.toggles);
            nav->pop();
            flushDeletes();
        }
    }
}

// A day chosen with a double click in the sheet over the Save button: the second half of the
// double click, which lands on Save once the sheet has closed, saves nothing.
TEST_F(AssetSubmitPageTest, ADayChosenWithADoubleClickOverSaveSavesNothing)
{
    AssetSubmitPage *page = openEdit(submitCard(5, -200));
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    // Taken before the sheet opens, so both the check for no save and the later one for a single
    // save count from here.
    const int before = api.service.requestCount(QStringLiteral("asset/submit"));
    page->openStateDateSheet();
    ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() != nullptr; }));
    QTest::mouseClick(top<ChooseDateSheet>()->cell(12), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() == nullptr; }));
    // Save lies open again once the sheet has closed. The event is aimed at the button's centre,
    // the place where a user's second click would fall.
    secondHalfOfDoubleClickAt(page->saveButton(), page->saveButton()->rect().center());
    // A save started by mistake would send its request a little later, so the event loop runs
    // before the count is compared.
    spinFor(50);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), before);
    // The lines below go on using `page`, so the test stops here if the editor has closed.
    ASSERT_EQ(top<AssetSubmitPage>(), page);
    EXPECT_EQ(page->presenter().stateDate(), 12);
    // A tap of its own still saves.
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The day is changed but the balance isn't, so this save needs no balance page and closes the
    // editor directly.
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), before + 1);
}

// The rule goes to the server as the switch shows it and comes back so into the editor; a new
// card after an edited one with the rule on starts with it off.
TEST_F(AssetSubmitPageTest, TheStatementDayRuleIsSavedAsShownAndANewCardStartsWithItOff)
{
    AssetSubmitPage *page = openEdit(submitCard(5, -200)); // the rule on
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    QTest::mouseClick(page->stateInSwitch(), Qt::LeftButton);
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
    // The submitted account travels as JSON text in `v`, with the rule as a number inside
    // `credit`. Both this value and the stored one are checked, so a loss on the way out can be
    // told from one on the way back.
    const Json sent = Json::parse(api.service.lastRequest(QStringLiteral("asset/submit"))
                                      ->field(QStringLiteral("v"))
                                      .toStdString());
    EXPECT_EQ(sent["credit"]["statein"], 0);
    EXPECT_EQ(AssetDao(db.get()).findById(5)->creditInfo->statein, 0);
    flushDeletes();

    // Opening by id reads the card from the database, so this editor starts from what the save
    // above stored and not from the first editor's state.
    page = new AssetSubmitPage(
        *AssetSubmitPresenter::argsFromLink({ { QStringLiteral("id"), 5 } }, db.get()),
        UserSession::app(), db.get(), QStringLiteral("u100"));
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    EXPECT_FALSE(page->stateInSwitch()->value());
    QTest::mouseClick(page->stateInSwitch(), Qt::LeftButton);
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() == nullptr; }));
    // Together with the 0 above this covers both directions, which a save that always sent the
    // same value could not pass.
    EXPECT_EQ(AssetDao(db.get()).findById(5)->creditInfo->statein, 1);
    flushDeletes();

    // A link with a type and no id describes a new account. It is opened right after an editor
    // whose rule was on, so a value kept from that one would show here.
    page = new AssetSubmitPage(*AssetSubmitPresenter::argsFromLink(
                                   { { QStringLiteral("type"), 2 }, { QStringLiteral("stype"), 22 },
                                       { QStringLiteral("name"), QStringLiteral("Visa") } },
                                   db.get()),
        UserSession::app(), db.get(), QStringLiteral("u100"));
    nav->push(page);
    spinFor(20);
    EXPECT_FALSE(page->presenter().stateIn());
    EXPECT_FALSE(page->stateInSwitch()->value());
}

TEST_F(AssetSubmitPageTest, TheLinkOpensANewAccountOfTheChosenTypeOrAnEditedOne)
{
    // The result is empty when the link names nothing this editor can open, so it has to be
    // checked before it is used.
    std::optional<AssetSubmitArgs> args = AssetSubmitPresenter::argsFromLink(
        { { QStringLiteral("type"), 2 }, { QStringLiteral("stype"), 22 },
            { QStringLiteral("name"), QStringLiteral("Visa") } },
        db.get());
    ASSERT_TRUE(args);
    auto *page = new AssetSubmitPage(*args, UserSession::app(), db.get(), QStringLiteral("u100"));
    nav->push(page);
    spinFor(20);
    // The name from the link is that of the type, and it is added to the title of a new account.
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Add Asset-Visa"));
    EXPECT_TRUE(page->limitRow()->isVisibleTo(page));
    // A new card has no limit and no statement day, and its rows show a prompt in place of a
    // value.
    EXPECT_EQ(page->limitWidget()->limitText(), QStringLiteral("Not set"));
    EXPECT_EQ(page->stateDateLabel()->text(), QStringLiteral("Please select"));

    nav->pop();
    flushDeletes();

    // On the desktop layout the editor is a dialog roomy enough for its rows.
    AssetSubmitPage::show(home, *args, UserSession::app());
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() != nullptr; }));
    spinFor(50);
    // The dialog has a least size for its rows and must still be narrower than the window, which
    // tells it from a page that fills the window.
    EXPECT_GE(top<AssetSubmitPage>()->width(), 480);
    EXPECT_GE(top<AssetSubmitPage>()->height(), 600);
    EXPECT_LT(top<AssetSubmitPage>()->width(), nav->width());

    AssetDao(db.get()).insertOrReplace(submitCash(8, 5));
    // Starts from the cash account and changes its type to a debt, giving a row that exists in the
    // database but belongs to another editor.
    Asset debt = submitCash(9, -5);
    debt.type = Asset::kTypeDebtLoan;
    debt.stype = Asset::kSubTypeDebt;
    AssetDao(db.get()).insertOrReplace(debt);
    // The three ids differ just in what the database holds: 8 is an ordinary account, 9 is a debt
    // and 99 has no row. The first alone gives arguments.
    EXPECT_TRUE(AssetSubmitPresenter::argsFromLink({ { QStringLiteral("id"), 8 } }, db.get()));
    EXPECT_FALSE(AssetSubmitPresenter::argsFromLink(
        { { QStringLiteral("id"), 9 } }, db.get())); // its own editor
    EXPECT_FALSE(
        AssetSubmitPresenter::argsFromLink({ { QStringLiteral("id"), 99 } }, db.get())); // gone
    EXPECT_FALSE(AssetSubmitPresenter::argsFromLink({ { QStringLiteral("type"), 5 } }, db.get()));
}

TEST_F(AssetSubmitPageTest, TheLimitAndDayRowsTakeWhatTheirDialogsAnswer)
{
    // A second credit card. Here it doesn't share a limit yet; the end of the test links it to
    // card 5.
    AssetDao(db.get()).insertOrReplace(submitCard(7, 0, QStringLiteral("Sharing")));
    Asset shared = submitCard(5, -200);
    AssetSubmitPage *page = openEdit(shared);
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));

    // "Set amount": the typed limit.
    page->inputLimit();
    ASSERT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() != nullptr; }));
    top<TextFieldAlertDialog>()->field()->setPlainText(QStringLiteral("1500"));
    top<TextFieldAlertDialog>()->submit();
    // The typed 1500 comes back with two decimals. The wait is on the text, because the dialog's
    // answer reaches the row after submit().
    ASSERT_TRUE(spinUntil(
        [page] { return page->limitWidget()->limitText() == QStringLiteral("1500.00"); }));

    // The statement day from its grid, then cleared again.
    page->openStateDateSheet();
    ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() != nullptr; }));
    top<ChooseDateSheet>()->cell(12)->click();
    ASSERT_TRUE(spinUntil([this] { return top<ChooseDateSheet>() == nullptr; }));
    EXPECT_EQ(page->stateDateLabel()->text(), QStringLiteral("12"));
    EXPECT_EQ(page->presenter().stateDate(), 12);
    // The value -1 stands for no day, and the label returns to its prompt.
    page->presenter().setStateDate(-1);
    EXPECT_EQ(page->stateDateLabel()->text(), QStringLiteral("Please select"));
    // The editor is closed before the other card is changed, so the next one is opened with the
    // sharing already in the database.
    nav->pop();
    flushDeletes();

    // A card whose limit another card shares may not share one itself.
    Asset sharing = submitCard(7, 0, QStringLiteral("Sharing"));
    // shareid points from the card that borrows to the card whose limit it uses, so card 7 now
    // uses the limit of card 5.
    sharing.creditInfo->shareid = 5;
    AssetDao(db.get()).insertOrReplace(sharing);
    page = openEdit(shared);
    ASSERT_TRUE(spinUntil([page] { return page->saveButton()->isEnabled(); }));
    // Card 5 already lends its limit, so the choice is refused with a message. This rules out
    // chains, in which a borrowed limit would be lent on.
    page->chooseShareLimitAsset();
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    EXPECT_TRUE(top<NXDialogReact>()->messageLabel()->text().startsWith(
        QStringLiteral("This asset has been set as a shared limit for another credit card")));
}

TEST_F(AssetSubmitPageTest, TheCurrencyRowGuidesOrAsksBeforeTheCurrencyList)
{
    // Multi-currency off: the guide to the switch.
    AssetSubmitPage *page = openEdit(submitCash(8, 5));
    page->onClickCurrency();
    ASSERT_TRUE(spinUntil([this] { return top<IndexTipsListSheet>() != nullptr; }));
    // Two pages have to go: the first pop closes the guide and the second the editor beneath it.
    nav->pop();
    nav->pop();
    flushDeletes();

    // On, for an edited account: a warning first, then the list.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    page = openEdit(submitCash(8, 5));
    page->onClickCurrency();
    ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
    EXPECT_EQ(top<NXDialogReact>()->messageLabel()->text(),
        QStringLiteral("Please be cautious when changing the currency of an asset, as it will "
                       "affect previous bill statistics."));
    // The currency list opens just after the warning is confirmed, so the dialog has to be
    // answered first.
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return top<SelectedCurrencyListSheet>() != nullptr; }));
}

TEST_F(AssetSubmitPageTest, TheBalancePagesGuideClosesForGood)
{
    // The first number is the new balance and the second the old one; the page below, with 600 and
    // 800, shows -200.00.
    auto *diff
        = new AssetDiffPage(1000, 800, {}, UserSession::app(), db.get(), QStringLiteral("u100"));
    nav->push(diff);
    spinFor(20);
    EXPECT_TRUE(diff->guideCard()->isVisibleTo(diff));
    diff->guideCloseButton()->click();
    EXPECT_FALSE(diff->guideCard()->isVisibleTo(diff));
    nav->pop();
    flushDeletes();
    // A second page object finds the guide already closed, so the choice is kept outside the page
    // and outlives it.
    diff = new AssetDiffPage(600, 800, {}, UserSession::app(), db.get(), QStringLiteral("u100"));
    nav->push(diff);
    spinFor(20);
    EXPECT_FALSE(diff->guideCard()->isVisibleTo(diff));
    EXPECT_EQ(diff->differenceLabel()->text(), QStringLiteral("-200.00"));

    // The bill mark row shows what the bill mark dialog confirmed.
    EXPECT_EQ(diff->billFlagLabel()->text(), QStringLiteral("Not selected"));
    diff->openBillFlagDialog();
    ASSERT_TRUE(spinUntil([this] { return top<BillFlagDialog>() != nullptr; }));
    // Ticking the box alone doesn't change the balance page. The choice is handed over by the
    // confirmation on the next line.
    QTest::mouseClick(top<BillFlagDialog>()->notBudgetBox(), Qt::LeftButton);
    top<BillFlagDialog>()->onConfirm();
    ASSERT_TRUE(spinUntil([this] { return top<BillFlagDialog>() == nullptr; }));
    EXPECT_EQ(diff->billFlagLabel()->text(), QStringLiteral("Exclude from Budget"));
    // The label shows the choice in words while the presenter holds it as the number 2, so both
    // are checked.
    EXPECT_EQ(diff->presenter().billFlag(), 2);
}

// The accounts tab's type picker and the detail page open the editor by name.
// On the desktop an account editor is a dialog as high as its form while the window holds it,
// with no scroll bar; a window too low for the form scrolls it.
TEST_F(AssetSubmitPageTest, TheEditorDialogsShowTheirWholeFormWhileTheWindowHoldsIt)
{
    // Gives the arguments for a new account of the type. The result is used without a check, so
    // the pair must be one that the link accepts.
    const auto link = [this](int type, int stype) {
        return *AssetSubmitPresenter::argsFromLink(
            { { QStringLiteral("type"), type }, { QStringLiteral("stype"), stype },
                { QStringLiteral("name"), QStringLiteral("Visa") } },
            db.get());
    };
    // Each entry opens its editor as the program does and returns the page, so the loop can treat
    // account and loan editors alike.
    const struct
    {
        const char *editor;
        std::function<QWidget *()> open;
    } editors[] = {
        { "credit card",
            [&] { return AssetSubmitPage::show(home, link(2, 22), UserSession::app()); } },
        { "debit card",
            [&] { return AssetSubmitPage::show(home, link(1, 12), UserSession::app()); } },
        { "debt",
            [&] { return SubmitLoanPage::show(home, Asset::kSubTypeDebt, UserSession::app()); } },
        { "loan",
            [&] { return SubmitLoanPage::show(home, Asset::kSubTypeLoan, UserSession::app()); } },
    };
    for (const auto &editor : editors) {
        for (const bool roomy : { true, false }) {
            SCOPED_TRACE(QStringLiteral("%1, %2 window")
                             .arg(QLatin1StringView(editor.editor),
                                 roomy ? QStringLiteral("roomy") : QStringLiteral("low"))
                             .toStdString());
            // The window gets its size before the dialog opens, because the room it offers decides
            // how high the dialog can be.
            nav->resize(1580, roomy ? 1200 : 640);
            QWidget *page = editor.open();
            ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
            spinFor(50);
            auto *scroll = page->findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr);
            const QWidget *form = scroll->widget();
            // The form fits when it is no higher than the visible part of the scroll area: 560 in
            // a viewport of 560 fits, while 561 needs scrolling.
            const bool formFits = form->height() <= scroll->viewport()->height();
            if (roomy) {
                // The dialog must be lower than the roomy window, so a form can't pass just
                // because the dialog was stretched to the full height.
                EXPECT_LT(page->height(), nav->height());
                EXPECT_TRUE(formFits) << form->height() << " in " << scroll->viewport()->height();
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            } else {
                // The scroll bar shows exactly when the form is cut.
                EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), !formFits);
            }
            nav->pop();
            flushDeletes();
        }
    }
}

TEST_F(AssetSubmitPageTest, RegisteredByName)
{
    // Registration ties the argument types to their pages. openPage() and PageCatalog::create()
    // below find the editor through it without naming its class.
    registerAssetPages();
    EXPECT_TRUE(
        openPage(SubmitAssetArgs { .type = 3, .stype = 31, .name = QStringLiteral("Bus card") }));
    ASSERT_TRUE(spinUntil([this] { return top<AssetSubmitPage>() != nullptr; }));
    EXPECT_EQ(top<AssetSubmitPage>()->appBar()->title(), QStringLiteral("Add Asset-Bus card"));
    // No account has the id 404, so no page is created. The smart pointer would delete a page that
    // came back all the same.
    std::unique_ptr<QWidget> none(PageCatalog::create(SubmitAssetArgs { .id = 404 }));
    EXPECT_EQ(none, nullptr);
}

TEST_F(AssetSubmitPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    // With this plan on card 5 the edited card's picture shows a balance that includes
    // installments.
    InstallmentDao(db.get()).insertOrReplace(submitPlan(1, 5, 1000));
    AssetDao(db.get()).insertOrReplace(submitCard(6, -300, QStringLiteral("Main Card")));
    // The next test of this process finds the English light look it started with.
    const auto restoreLook = qScopeGuard([] {
        // Language and theme belong to the whole process. The guard also runs when an ASSERT
        // leaves the test early, so a failure here doesn't upset later tests.
        languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
        AppTheme::instance().apply(AppTheme::build(false));
    });
    for (const bool chinese : { false, true }) {
        for (const bool dark : { false, true }) {
            // The look is set before the pages are built, so each picture shows a page that
            // started in it and not one that was changed over.
            languageProvider().set(
                DisplayLanguage::fromCode(chinese ? QStringLiteral("zh") : QStringLiteral("en")));
            AppTheme::instance().apply(AppTheme::build(dark));
            // Gives endings such as "dark_zh.png", so the pictures of the four looks don't
            // overwrite each other.
            const QString suffix = QStringLiteral("%1_%2.png")
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                           chinese ? QStringLiteral("zh") : QStringLiteral("en"));
            nav->resize(520, 980);

            AssetType cash;
            cash.name = chinese ? QStringLiteral("现金") : QStringLiteral("Cash");
            cash.type = Asset::kTypeMoney;
            cash.stype = 11;
            cash.c = QStringLiteral("#F5A623");
            auto *created = new AssetSubmitPage(
                { .assetType = cash }, UserSession::app(), db.get(), QStringLiteral("u100"));
            nav->push(created);
            spinFor(50);
            const QImage newImage = renderWidget(created);
            // Makes sure the theme really reached the page: the mean lightness must be below one
            // half exactly when the dark look is on.
            EXPECT_EQ(dark, meanLightness(newImage) < 0.5);
            EXPECT_TRUE(saveWidgetScreenshot(
                created, QDir(outDir).filePath(QStringLiteral("asset_submit_new_") + suffix)));
            nav->pop();
            flushDeletes();

            Asset card = submitCard(
                5, -200, chinese ? QStringLiteral("招商信用卡") : QStringLiteral("Travel Card"));
            card.remark
                = chinese ? QStringLiteral("出差专用") : QStringLiteral("For business trips");
            // The new balance is 1000 and the old one 800, so the picture shows a rise of 200.
            auto *diff = new AssetDiffPage(
                1000, 800, {}, UserSession::app(), db.get(), QStringLiteral("u100"));
            nav->push(diff);
            spinFor(50);
            EXPECT_TRUE(saveWidgetScreenshot(
                diff, QDir(outDir).filePath(QStringLiteral("asset_diff_") + suffix)));
            nav->pop();
            flushDeletes();

            // Stores card 5 again in each round, which replaces its name and remark with those of
            // the current language.
            AssetSubmitPage *edited = openEdit(card);
            // Without this wait the picture could show the editor before its loads, with the
            // balance and Save still disabled.
            ASSERT_TRUE(spinUntil([edited] { return edited->saveButton()->isEnabled(); }));
            spinFor(50);
            EXPECT_TRUE(saveWidgetScreenshot(
                edited, QDir(outDir).filePath(QStringLiteral("asset_submit_credit_") + suffix)));
            nav->pop();
            flushDeletes();
        }
    }
}

} // namespace
