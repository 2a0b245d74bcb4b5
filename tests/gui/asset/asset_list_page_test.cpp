// The accounts tab over a database of its own: rows, folding, the row menu, and the screenshots
// of the tab in both themes and languages (written to NELVOX_SCREENSHOTS_DIR when set, as
// docs/screenshots/assets_tab_*.png).

#include "base/asset/asset_list_presenter.h"
#include "base/asset/grace_period_presenter.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/currency_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/typed_events.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/asset_list_page.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/asset/grace_period_list_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"

#include "support/currency_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the accounts tab over a temporary database and a faked server, works it through its
// widgets, and checks what is shown, stored and sent. Two fixtures share these builders: the first
// uses the application's session with a signed-in account, the second a session object of its own
// that each test signs in or out. In both, the server refuses the account list, so the rows come
// from what was stored beforehand. Data and user are therefore set before open(), which pushes the
// page and waits for its load to end; later changes reach an open page through presenter calls,
// input or events.
Asset account(qint64 id, int type, double money, const QString &name, int stype = 11)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = type;
    asset.stype = stype;
    asset.name = name;
    asset.money = money;
    // The id doubles as the creation time, so two accounts with different ids never tie on it.
    asset.createtime = id;
    return asset;
}

// A credit card on top of account(). The limit and shareid are optional on their own: a card that
// shares another's limit has no limit here and carries that card's assetId as shareid. The pay day
// is text, not a number, because the samples use both "12" and "20d".
Asset card(qint64 id, double money, const QString &name, std::optional<double> limit,
    std::optional<qint64> shareid = {}, const QString &payDay = QStringLiteral("12"))
{
    Asset asset = account(id, Asset::kTypeCredit, money, name, 22);
    CreditInfo credit;
    credit.statedate = 25;
    credit.paydate2 = payDay;
    credit.limit = limit;
    credit.shareid = shareid;
    asset.creditInfo = credit;
    return asset;
}

class AssetListPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("assets.db")), QString());
        api.signIn();
        // The list request fails with a 503, so a refresh cannot replace the stored accounts with
        // others. It also means each test that opens the tab signed in covers the case where only
        // local data is there.
        api.service.on(QStringLiteral("asset/list"),
            [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    }

    // Stores eight accounts: two of money, three cards, one investment, one debt and one loan. The
    // counts in the tests come from this mix, so adding an account here changes them. Card 8 has
    // no limit and names card 3 as the one it shares with. The ids do not depend on the language;
    // only the names do.
    void storeSample(bool chinese)
    {
        const auto n = [chinese](const char *en, const char *zh) {
            return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
        };
        Asset notCounted = account(4, Asset::kTypeInvest, 5200, n("Fund", "基金"));
        notCounted.incount = 0;
        Asset debt
            = account(6, Asset::kTypeDebtLoan, -2000, n("Alice", "张三"), Asset::kSubTypeDebt);
        Asset loan = account(7, Asset::kTypeDebtLoan, 800, n("Bob", "李四"), Asset::kSubTypeLoan);
        CurrencyDao(db.get()).saveAll(
            QList<Currency> { currency_fixture::currency(QStringLiteral("CNY"), 1) });
        AssetDao(db.get()).saveAll(
            QList<Asset> { account(1, Asset::kTypeMoney, 1000, n("Wallet", "钱包")),
                account(2, Asset::kTypeMoney, 15230.5, n("Savings", "储蓄卡")),
                card(3, -2500, n("Travel card", "旅行信用卡"), 10000),
                card(5, -12000, n("Daily card", "日常信用卡"), 10000, {}, QStringLiteral("20d")),
                card(8, -300, n("Shared card", "副卡"), std::nullopt, 3), notCounted, debt, loan });
    }

    void TearDown() override
    {
        // The requests a test set off end before the next test (or the process) does.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        // The wait above is an EXPECT, which does not leave the function, so the base class is
        // torn down even when a request outlives the wait.
        KitWindowTest::TearDown();
    }

    // The page gets a bare pointer to the database, which stays owned by the fixture. The wait
    // matters because the rows are counted right after this returns; before the load has ended
    // they may not be there.
    AssetListPage *open()
    {
        auto *page = new AssetListPage(UserSession::app(), db.get());
        nav->push(page);
        spinUntil([page] { return !page->presenter()->loadState().get().isLoading(); });
        return page;
    }

    // Searches the list afresh on each call. Folding a group or a reload changes the rows, so
    // tests call this again instead of keeping the pointers.
    static QList<AssetItemWidget *> rows(AssetListPage *page)
    {
        return page->listContent()->findChildren<AssetItemWidget *>();
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the database is closed before its directory
    // is removed.
    std::unique_ptr<Database> db;
};

TEST_F(AssetListPageTest, ShowsTheStoredAccountsFoldsGroupsAndOffersTheRowMenu)
{
    // Holds the current time at 10 March 2024, so nothing the page works out from today's date
    // differs between runs.
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeSample(false);
    AssetListPage *page = open();
    ASSERT_EQ(rows(page).size(), 6); // debts and loans are in their card, not in rows
    EXPECT_EQ(rows(page).front()->menuTexts(),
        (QStringList { QStringLiteral("Edit"), QStringLiteral("Delete"), QStringLiteral("Hide"),
            QStringLiteral("Sort") }));

    page->presenter()->toggleGroup(0); // the card group
    // The three cards (3, 5 and 8) go, 6 - 3 = 3, which leaves Wallet, Savings and Fund. There is
    // no wait between the toggle and this count, so the list has to be updated within
    // toggleGroup() itself.
    EXPECT_EQ(rows(page).size(), 3);

    // A row of a picker (no hide, no sort) has no menu.
    AssetRowActions pickerRow;
    pickerRow.onEdit = [](const Asset &) {};
    AssetItemWidget plain(account(9, 1, 1, QStringLiteral("x")), pickerRow);
    EXPECT_TRUE(plain.menuTexts().isEmpty());
    // Only onEdit is set on this row. Being focusable depends on onTap, as the next row shows, and
    // not on having some action.
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus) << "a row that opens nothing is no Tab stop";

    // A row that opens its account is reached by Tab and opened by Return, Enter or Space.
    int opens = 0;
    AssetRowActions tapRow;
    tapRow.onTap = [&opens](const Asset &) { ++opens; };
    AssetItemWidget tappable(account(9, 1, 1, QStringLiteral("x")), tapRow);
    EXPECT_EQ(tappable.focusPolicy(), Qt::TabFocus);
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(&tappable, key);
    // One opening for each of the three keys. keyClick() sends a press and a release, so a row
    // that acted on both would give 6.
    EXPECT_EQ(opens, 3);
}

// By the keyboard: from the bar, Tab goes down the tab's cards in the order shown, each seen as it
// gets the keys, and Return on a group header folds the group with the keys kept on the header.
TEST_F(AssetListPageTest, TabGoesDownTheCardsAsShownAndTheirKeysPressThem)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1); // the analysis card too
    storeSample(false);
    nav->resize(400, 800);
    AssetListPage *page = open();
    // Qt gives keyboard focus only to a widget of the active window, so the window is made active,
    // and waited for, before the walk starts.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    // Puts the focus on the page itself, so the first Tab leads to the first control in it and the
    // walk does not depend on where the focus was before.
    page->setFocus(Qt::OtherFocusReason);

    const QList<TabStop> stops = walkTabStops();
    QStringList names;
    for (const TabStop &stop : stops) {
        names << stop.name;
        EXPECT_TRUE(stop.seen) << "reached but not seen: " << stop.name.toStdString();
    }
    const QString row = QStringLiteral("AssetItemWidget");
    // The order to expect with the sample: the bar, the totals, the analysis card, the borrowed
    // and lent totals, then the groups. The first group is the cards, with the grace period entry
    // and three rows, then money with two rows and the investment with one. The debt and the loan
    // have no rows of their own. A new focusable control on the tab has to be added here in its
    // place.
    const QStringList shown { "IconButton \"Close\"", "NXRefreshAppBarButton [Refresh]",
        "IconButton [Hidden Assets]", "IconButton [Add Asset]", "assetTotalAmount",
        "assetTotalDebt", "balanceSheetCard", "balanceSheetMore [More]", "assetTotalBorrowed",
        "assetTotalLent", "assetGroupHeader", "gracePeriodEntry", row, row, row, "assetGroupHeader",
        row, row, "assetGroupHeader", row };
    EXPECT_EQ(names.join(", ").toStdString(), shown.join(", ").toStdString());

    // The first header in walking order is the one of the card group, so folding it is sure to
    // take rows away.
    QWidget *header = nullptr;
    for (const TabStop &stop : stops) {
        if (stop.widget->objectName() == "assetGroupHeader") {
            header = stop.widget;
            break;
        }
    }
    ASSERT_NE(header, nullptr);
    const qsizetype shownRows = rows(page).size();
    header->setFocus(Qt::TabFocusReason);
    QTest::keyClick(header, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return rows(page).size() < shownRows; }));
    // The header is asked for anew through the focus and not through the old pointer, since the
    // fold may have rebuilt the list. The check below that it lies inside the list content makes
    // sure the keys did not stay on a widget that has been taken out.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), "assetGroupHeader") << tabStopName(focus).toStdString();
    EXPECT_TRUE(page->listContent()->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_TRUE(spinUntil([&] { return rows(page).size() == shownRows; })) << "unfolded again";
}

// The liabilities and the borrowed money are told apart: the header's "Total debt" (cards and
// borrowings) stood over a card whose "Total Debt" was the borrowed money alone.
TEST_F(AssetListPageTest, TheBorrowedAndLentCardIsNotCalledDebt)
{
    storeSample(false);
    AssetListPage *page = open();
    QStringList titles;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        // isVisibleTo() asks whether the label would show if the page did, so labels hidden on
        // purpose are left out whatever the state of the window.
        if (label->isVisibleTo(page))
            titles << label->text();
    }
    EXPECT_EQ(titles.count(QStringLiteral("Total debt")), 1) << titles.join(u'|').toStdString();
    // The count above compares the whole text with its case; this one finds the words anywhere in
    // a label and ignores case. A second label reading "Total Debt" would still give 1 above but 2
    // here.
    EXPECT_EQ(titles.filter(QStringLiteral("Total debt"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(titles.contains(QStringLiteral("Total Borrowed")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Total Lent")));
}

TEST_F(AssetListPageTest, TheGracePeriodEntryOpensTheListAndGoesWhenTheFeatureIsOff)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeSample(false);
    // The switch is kept outside the page and this fixture, so it is read again for this test
    // rather than taken as an earlier test left it.
    reloadGracePeriodSwitch();
    AssetListPage *page = open();
    auto *entry = page->listContent()->findChild<QWidget *>(QStringLiteral("gracePeriodEntry"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(10, entry->height() / 2));
    auto *sheet = qobject_cast<GracePeriodListSheet *>(nav->top());
    ASSERT_NE(sheet, nullptr);
    // All three sample cards are listed, including card 8, which has no limit of its own.
    EXPECT_EQ(sheet->shownCardIds().size(), 3);

    // The switch goes off (as the sheet does after its confirmation): the entry row goes.
    gracePeriodSwitchProvider().set(false);
    EXPECT_EQ(
        page->listContent()->findChild<QWidget *>(QStringLiteral("gracePeriodEntry")), nullptr);
    // The entry comes back on the same open page, without a reload. This also leaves the switch
    // on, which matters because it outlives the page.
    gracePeriodSwitchProvider().set(true);
    EXPECT_NE(
        page->listContent()->findChild<QWidget *>(QStringLiteral("gracePeriodEntry")), nullptr);
}

TEST_F(AssetListPageTest, TheAddActionOpensTheTypePickerWithItsInstallmentEntry)
{
    // The request for the types fails too, so the check at the end shows that the installment row
    // does not depend on the server's answer.
    api.service.on(QStringLiteral("asset/typelist"),
        [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    AssetListPage *page = open();
    QAbstractButton *add = nullptr;
    for (QAbstractButton *button : page->appBar()->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == QStringLiteral("Add Asset"))
            add = button;
    }
    ASSERT_NE(add, nullptr);
    add->click();
    auto *sheet = qobject_cast<ChooseAssetTypeSheetWidget *>(nav->top());
    ASSERT_NE(sheet, nullptr);
    spinUntil([sheet] { return !sheet->isLoading(); });
    EXPECT_NE(sheet->body()->findChild<QWidget *>(QStringLiteral("installmentRow")), nullptr);
}

TEST_F(AssetListPageTest, HidingTheAnalysisCardAsksThenStoresTheSwitchAndTellsTheServer)
{
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    storeSample(false);
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1);
    AssetListPage *page = open();
    // Looked up on each call: once the card is hidden the button is gone, a kept pointer would
    // dangle, and a null result is what tells the test so.
    const auto moreButton = [page] {
        return page->listContent()->findChild<QAbstractButton *>(
            QStringLiteral("balanceSheetMore"));
    };
    ASSERT_NE(moreButton(), nullptr);
    // Gives null unless the options menu is the top page, so a menu that failed to open is told
    // apart from one that did. The hide entry is taken as the first option, and its text is
    // checked below.
    const auto hideOption = [this]() -> QAbstractButton * {
        QWidget *menu = nav->top();
        if (!menu || menu->objectName() != QStringLiteral("balanceSheetOptions"))
            return nullptr;
        const auto options = menu->findChildren<NXSimpleDialogOption *>();
        return options.isEmpty() ? nullptr : options.front();
    };

    // Cancelled at the confirmation: the card stays.
    moreButton()->click();
    ASSERT_NE(hideOption(), nullptr);
    EXPECT_EQ(hideOption()->text(), QStringLiteral("Hide this module"));
    hideOption()->click();
    auto *dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton()->click();
    spinUntil([&] { return nav->top() == page; });
    EXPECT_NE(moreButton(), nullptr);
    EXPECT_TRUE(UserApiConfigs::isAssetRecordOpened());

    // Confirmed: the card goes at once, the switch is stored off and the server told.
    moreButton()->click();
    hideOption()->click();
    dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    spinUntil([&] { return nav->top() == page; });
    EXPECT_EQ(moreButton(), nullptr);
    EXPECT_FALSE(UserApiConfigs::isAssetRecordOpened());
    // The switch is stored by the time the dialog has closed, but the request goes out on its own
    // time and has to be waited for. The count covers both rounds, so a request sent by the
    // cancelled one would add to it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("user/updateconfig")) == 1; }, 5000));
    // Only the switch that changed is sent, as a small JSON object in the field "v", and not the
    // whole set of switches.
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("user/updateconfig"))->field(QStringLiteral("v")),
        QStringLiteral("{\"assetrecord\":0}"));
}

TEST_F(AssetListPageTest, SignedOutTheTabShowsTheEmptyHint)
{
    // The accounts are stored although nobody will be signed in, so the empty list below comes
    // from the missing user and not from an empty database.
    storeSample(false);
    api.signOut();
    AssetListPage *page = open();
    EXPECT_TRUE(rows(page).isEmpty());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 0);
}

TEST_F(AssetListPageTest, Screenshots)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1); // the analysis card too
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Stored again for each look, because the account names are data and do not follow the
        // language of the interface.
        storeSample(look.chinese);
        AssetListPage *page = open();
        nav->resize(520, 900);
        spinFor(50);
        const QImage image = renderWidget(page, 1.0);
        EXPECT_FALSE(image.isNull());
        const QString name = QStringLiteral("assets_tab_%1.png").arg(look.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name)));
        // The analysis card reached by Tab, with its outline.
        nav->activateWindow();
        // An ASSERT inside this lambda leaves only the lambda, for this one look; the test
        // function itself goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
        auto *card = page->listContent()->findChild<QWidget *>(QStringLiteral("balanceSheetCard"));
        ASSERT_NE(card, nullptr);
        card->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(card->hasFocus());
        EXPECT_TRUE(saveWidgetScreenshot(page,
            QDir(outDir).filePath(QStringLiteral("assets_tab_keys_%1.png").arg(look.suffix()))));
        // The page is popped and its deferred deletion run, so the next look starts with a new
        // page built in its own theme and language.
        nav->pop();
        flushDeletes();
    });
}

// The tab over a session of its own, with nobody signed in to the account manager: it shows the
// accounts of the session's user, or its signed-out look, and asks the session to sign in.
class AssetListSessionTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("session.db")), QString());
        for (const char *route : { "asset/list", "asset/typelist" }) {
            api.service.on(QString::fromLatin1(route), [](const FakeService::Request &) {
                return FakeService::Reply::error(503, QString());
            });
        }
        // The only account of u200; the other two belong to u100. A row name is thus enough to
        // tell whose accounts the page lists.
        Asset other = account(3, Asset::kTypeMoney, 20, QStringLiteral("Purse"));
        other.userid = QStringLiteral("u200");
        AssetDao(db.get()).saveAll(
            QList<Asset> { account(1, Asset::kTypeMoney, 1000, QStringLiteral("Wallet")),
                account(2, Asset::kTypeMoney, 500, QStringLiteral("Savings")), other });
    }
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Changes the session alone and leaves the account manager signed out. A page that is already
    // open is told separately, through AccountEvents::sendChanged().
    void signIn(const QString &userId)
    {
        User user;
        user.id = userId;
        session.setUser(user);
    }
    AssetListPage *open()
    {
        auto *page = new AssetListPage(session, db.get(), nullptr);
        nav->push(page);
        spinUntil([page] { return !page->presenter()->loadState().get().isLoading(); });
        return page;
    }
    // Finds a bar button by its tooltip and gives null when there is none; the tests use that null
    // to check that an action is not offered.
    static QAbstractButton *barAction(AssetListPage *page, const QString &tooltip)
    {
        for (QAbstractButton *button : page->appBar()->findChildren<QAbstractButton *>()) {
            if (button->toolTip() == tooltip)
                return button;
        }
        return nullptr;
    }
    // Sorted by name, so the comparisons do not depend on the order on screen: "Savings" comes
    // before "Wallet" in the expected lists.
    static QStringList rowNames(AssetListPage *page)
    {
        QStringList names;
        for (const AssetItemWidget *row : page->listContent()->findChildren<AssetItemWidget *>())
            names << row->asset().name;
        names.sort();
        return names;
    }

    FakeApi api; // nobody signed in
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

TEST_F(AssetListSessionTest, ShowsTheSessionsUserOrTheSignedOutLook)
{
    const struct
    {
        QString user; // "": signed out
        QStringList rows;
        bool hiddenAccountsAction;
    } cases[] = {
        { QStringLiteral("u100"), { QStringLiteral("Savings"), QStringLiteral("Wallet") }, true },
        { QStringLiteral("u200"), { QStringLiteral("Purse") }, true },
        { QString(), {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // Each case begins signed out, so the last one, with no user, does not keep u200 from the
        // case before it.
        session.setUser(std::nullopt);
        if (!c.user.isEmpty())
            signIn(c.user);
        AssetListPage *page = open();
        EXPECT_EQ(rowNames(page), c.rows);
        EXPECT_EQ(
            barAction(page, QStringLiteral("Hidden Assets")) != nullptr, c.hiddenAccountsAction);
        nav->pop();
        flushDeletes();
    }
}

TEST_F(AssetListSessionTest, AddingAnAccountSignedOutAsksTheSessionToSignInAndOpensNothing)
{
    AssetListPage *page = open();
    QAbstractButton *add = barAction(page, QStringLiteral("Add Asset"));
    ASSERT_NE(add, nullptr);
    add->click();
    // loginPrompts() adds up over the whole test: 1 after the bar's action, 2 after the picker's,
    // and still 2 once a user is there.
    EXPECT_EQ(session.loginPrompts(), 1);
    EXPECT_EQ(qobject_cast<ChooseAssetTypeSheetWidget *>(nav->top()), nullptr);

    // The account picker's add entry asks the session it was given.
    auto *picker = new ChooseAssetSheetWidget({}, session, {}, db.get(), std::nullopt, nullptr);
    showSheet(page, picker);
    picker->startAddFlow();
    EXPECT_EQ(session.loginPrompts(), 2);
    EXPECT_EQ(qobject_cast<ChooseAssetTypeSheetWidget *>(nav->top()), nullptr);

    // Signed in, the same entry goes on to the type picker without asking.
    signIn(QStringLiteral("u100"));
    picker->startAddFlow();
    EXPECT_EQ(session.loginPrompts(), 2);
    EXPECT_NE(qobject_cast<ChooseAssetTypeSheetWidget *>(nav->top()), nullptr);
}

// Signed out, the tab says why it is empty, with the sign-in action, in place of totals of 0.00
// and of the hint about a settings switch the signed-out settings lack; a sign-in while it is
// open lists that user's accounts, and a sign-out brings the view back.
TEST_F(AssetListSessionTest, SignedOutTheTabSaysWhyAndFollowsTheSignIn)
{
    AssetListPage *page = open();
    ASSERT_NE(page->signedOutView(), nullptr);
    ASSERT_NE(page->signedOutView()->titleLabel(), nullptr);
    EXPECT_EQ(page->signedOutView()->titleLabel()->text(), "Please log in first");
    for (const QLabel *label : page->listContent()->findChildren<QLabel *>()) {
        EXPECT_FALSE(label->text().contains("0.00")) << label->text().toStdString();
        EXPECT_FALSE(label->text().contains("settings")) << label->text().toStdString();
    }
    NXSecondaryButton *login = page->signedOutView()->actionButton();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->text(), "Log In");
    QStringList opened;
    // The registry is shared by the whole process and this opener refers to a local list, so it is
    // removed right after the click, before the list goes out of scope. click() runs its handlers
    // before it returns, so the opener has been called by then.
    PageRegistry::instance().add(
        pageName<LoginPageArgs>(), [&opened](const PageArgs &) { opened << "LoginPage"; });
    login->click();
    PageRegistry::instance().remove(pageName<LoginPageArgs>());
    EXPECT_EQ(opened, QStringList { "LoginPage" });

    // The session gets its user before the event is sent, so a page that reads the session on the
    // event finds the new user. The sign-out below keeps the same order.
    signIn(QStringLiteral("u100"));
    AccountEvents::sendChanged(true);
    EXPECT_TRUE(spinUntil([page] { return rowNames(page).size() == 2; }));
    EXPECT_EQ(rowNames(page), (QStringList { "Savings", "Wallet" }));
    EXPECT_EQ(page->signedOutView(), nullptr);
    EXPECT_NE(barAction(page, QStringLiteral("Hidden Assets")), nullptr);

    session.setUser(std::nullopt);
    AccountEvents::sendChanged(false);
    EXPECT_TRUE(spinUntil([page] { return page->signedOutView() != nullptr; }));
    // Rows taken out of the list can remain its children until their deferred deletion runs, and
    // rowNames() would still find them.
    flushDeletes();
    EXPECT_TRUE(rowNames(page).isEmpty());
    EXPECT_EQ(barAction(page, QStringLiteral("Hidden Assets")), nullptr);
}

TEST_F(AssetListSessionTest, SignedOutScreenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    AssetListPage *page = open();
    for (const QSize size : { QSize(420, 760), QSize(1000, 700) }) {
        nav->resize(size);
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            // One page stays open for all the shots here, so it is sent the language change
            // directly; otherwise its texts could stay in the language it was opened with.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(page, &change);
            spinFor(50);
            const QImage image = renderWidget(nav);
            // A dark look has to come out below half lightness on average and a light one not,
            // which catches a window still painted in the theme before.
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            // The width picks the middle of the name: 1000 is over 600 and gives "_wide", 420
            // gives nothing, so the two sizes do not overwrite each other's files.
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                QDir(outDir).filePath(
                    QStringLiteral("assets_tab_signed_out%1_%2.png")
                        .arg(size.width() > 600 ? QStringLiteral("_wide") : QString(),
                            look.suffix()))));
        });
    }
}

} // namespace
