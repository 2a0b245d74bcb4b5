/*
 * Drives the currency pickers, the compact currency control and the base currency block with
 * simulated clicks, then checks labels, requests, published events and what is on top of the
 * navigator. A test usually fills the currency table and records the refresh stamp before it opens
 * a sheet, because both decide whether the sheet has rows and whether it asks the fake service.
 * Replies must be set before the click or opening that sends the request. Request counts and
 * toasts add up within a test, so later expectations include earlier steps.
 */
#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/currency/base_currency_widget.h"
#include "gui/currency/choose_currency_list_sheet.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/buttons.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/tips_sheet.h"

#include "support/empty_view_says.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"

#include "currency_gui_fixture.h"

#include <QLabel>
#include <QTest>

using currency_fixture::currency;
using currency_fixture::symbolsOf;
using Reply = FakeService::Reply;

namespace {

class CurrencyPickersTest : public CurrencyWindowTest
{
protected:
    // The result of the wait is dropped, so a sheet that never finishes loading is still returned
    // and shows up only in the caller's expectations. Use it once per sheet: it also pushes the
    // sheet onto the navigator.
    template<typename Sheet> Sheet *open(Sheet *sheet)
    {
        whenDone(showSheet(home, sheet), home, [](const QVariant &) {});
        spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }
    static QString priceColumn(AbsListSheetBase *sheet, int row)
    {
        return sheet->model()->rowAt(row).trailingText;
    }
    // The click goes to the viewport because an item view takes its mouse input there, and
    // visualRect() gives viewport coordinates. The row must exist and be scrolled into view; an
    // invalid index has an empty rectangle, so the click would not hit the wanted row.
    static void tapRow(AbsListSheetBase *sheet, int row)
    {
        QListView *list = sheet->listView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
            list->visualRect(sheet->model()->index(row)).center());
    }
};

} // namespace

TEST_F(CurrencyPickersTest, TheSelectedCurrenciesShowPricesOverTheBaseCurrencysStoredPrice)
{
    store(someCurrencies());
    recordExpire(QStringLiteral("currency_list_refresh"));
    setBase(QStringLiteral("EUR")); // stored, not selected
    QStringList picked;
    auto *sheet = open(new SelectedCurrencyListSheet(
        QStringLiteral("Currency Management"), [&](const Currency &c) { picked << c.symbol; },
        UserSession::app(), db.get()));
    // Only USD and CNY are stored with the selected mark, so EUR is missing here although it is
    // the base currency.
    EXPECT_EQ(symbolsOf(sheet->items()), (QStringList { "CNY", "USD" }));
    EXPECT_EQ(priceColumn(sheet, 1), "≈0.910256 1.0 USD/EUR"); // 7.1 / 7.8, not 7.1 / 1
    // CNY is stored at 1, so its price over EUR is 1 / 7.8 = 0.128205.
    EXPECT_EQ(priceColumn(sheet, 0), "≈0.128205 1.0 CNY/EUR");

    // A new base currency: the prices follow at once.
    setBase(QStringLiteral("USD"));
    EXPECT_EQ(priceColumn(sheet, 1), "≈1.000000 1.0 USD/USD");
    // 1 / 7.1 = 0.140845. Neither the row order nor the sheet changes, so the same row numbers can
    // be read again without reopening.
    EXPECT_EQ(priceColumn(sheet, 0), "≈0.140845 1.0 CNY/USD");

    // The sheet never closes itself: the tap goes to the opener.
    tapRow(sheet, 1);
    // Checked without spinning the event loop: the callback has to run during the click itself.
    EXPECT_EQ(picked, QStringList { "USD" });
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_EQ(listRequests(), 0);
}

TEST_F(CurrencyPickersTest, WithNothingSelectedTheSheetSaysSoAndStillOffersManage)
{
    // The table is left empty here; with the stamp fresh, both sheets below must end their loading
    // without a row and without a request.
    recordExpire(QStringLiteral("currency_list_refresh"));
    auto *selected = open(
        new SelectedCurrencyListSheet(QStringLiteral("Pick"), {}, UserSession::app(), db.get()));
    EXPECT_TRUE(selected->emptyPlaceHolder()->isVisible());
    const auto *title = static_cast<SheetTitleWidget *>(selected->titleView());
    ASSERT_EQ(title->actionViews().size(), 1);
    EXPECT_EQ(static_cast<QAbstractButton *>(title->actionViews().at(0))->text(), "Manage");
    nav->pop();

    auto *all = open(
        new ChooseCurrencyListSheet(QStringLiteral("Pick"), {}, UserSession::app(), db.get()));
    EXPECT_TRUE(all->emptyPlaceHolder()->isVisible());
    EXPECT_EQ(static_cast<SheetTitleWidget *>(all->titleView())->actionViews().size(), 0);
    nav->pop();
    EXPECT_EQ(listRequests(), 0); // a fresh stamp: nothing is asked

    // Due: every currency from the server, without a price column.
    KV::removeUser(QStringLiteral("currency_list_refresh"));
    serveList(someCurrencies(), 50);
    all = open(
        new ChooseCurrencyListSheet(QStringLiteral("Pick"), {}, UserSession::app(), db.get()));
    EXPECT_EQ(listRequests(), 1);
    // The selected CNY and USD come first, then the rest, each group in order of code.
    EXPECT_EQ(symbolsOf(all->items()), (QStringList { "CNY", "USD", "AUD", "EUR", "JPY" }));
    EXPECT_EQ(priceColumn(all, 0), "");
}

TEST_F(CurrencyPickersTest, TheBaseCurrencyPickerSaysWhyItIsEmptyAndFetchesAgain)
{
    api.signIn();
    recordExpire(QStringLiteral("currency_list_refresh")); // fresh: the sheet asks nothing
    auto *sheet = open(
        new ChooseCurrencyListSheet(QStringLiteral("Pick"), {}, UserSession::app(), db.get()));
    const auto says = [sheet] { return emptyViewSays(sheet->emptyView(), sheet); };
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(says(),
        (QStringList { "No currencies yet",
            "Refresh to load the currencies and their rates from the service", "[Refresh]" }));

    // Refresh asks the server at once, whatever the stamp says; nothing shows while it runs.
    refuseList(100);
    sheet->emptyView()->actionButton()->click();
    // Wait for the loading to begin before waiting for its end: if the flag were not yet set after
    // the click, the second wait alone would succeed at once and the old text would be read.
    ASSERT_TRUE(spinUntil([sheet] { return sheet->isLoading(); }));
    EXPECT_EQ(says(), QStringList {});
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(says(), (QStringList { "Load Error!", "No rates", "[Retry]" }));

    serveList(someCurrencies());
    sheet->emptyView()->actionButton()->click();
    // Waits for the five rows instead of the loading flag, which could still be false from before
    // the click.
    ASSERT_TRUE(spinUntil([sheet] { return sheet->items().size() == 5; }));
    EXPECT_EQ(listRequests(), 2);
    EXPECT_EQ(says(), QStringList {});
    nav->pop();

    // Signed out, the list needs the service: "Log In" closes the sheet and opens the sign-in.
    api.signOut();
    // The refresh above left five rows in the table; they have to go, or the sheet would have a
    // list to show and no empty view.
    db->exec("DELETE FROM currency3");
    KV::removeUser(QStringLiteral("currency_list_refresh"));
    refuseList();
    sheet = open(
        new ChooseCurrencyListSheet(QStringLiteral("Pick"), {}, UserSession::app(), db.get()));
    EXPECT_EQ(emptyViewSays(sheet->emptyView(), sheet),
        (QStringList { "Currencies come from the service",
            "Log in to load the currencies and their rates", "[Log In]" }));
    QStringList opened;
    // The handler stands in for the real login page and holds a reference to a local list. The
    // registry is shared, so the entry is removed straight after the click; this also means the
    // page must be opened during the click, not on a later turn.
    PageRegistry::instance().add(
        pageName<LoginPageArgs>(), [&opened](const PageArgs &) { opened << "LoginPage"; });
    sheet->emptyView()->actionButton()->click();
    PageRegistry::instance().remove(pageName<LoginPageArgs>());
    EXPECT_EQ(opened, QStringList { "LoginPage" });
    // The sheet may need further turns of the event loop to close, unlike the opening of the login
    // page.
    ASSERT_TRUE(spinUntil([this] { return !top<ChooseCurrencyListSheet>(); }));
}

TEST_F(CurrencyPickersTest, TheCompactControlCallsBackOnlyWhenEnabled)
{
    int taps = 0;
    CurrencyChooseWidget enabled(QStringLiteral("USD"), [&] { ++taps; });
    CurrencyChooseWidget disabled(
        QStringLiteral("EUR"), [&] { ++taps; }, false);
    EXPECT_EQ(enabled.accessibleName(), "Switch Currency");
    QTest::mouseClick(&enabled, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(&disabled, Qt::LeftButton);
    // A direct click() must be refused as well as the mouse, so the count stays at 1 from the
    // enabled control.
    disabled.click();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(disabled.code(), "EUR");
}

TEST_F(CurrencyPickersTest, TheBaseCurrencyChangesOnlyAfterConfirmationAndTheServersYes)
{
    api.signIn(QStringLiteral("u5"));
    store(someCurrencies());
    recordExpire(QStringLiteral("currency_list_refresh"));
    auto *block
        = new BaseCurrencyWidget(true, UserSession::app(), std::nullopt, nullptr, db.get(), home);
    block->show();
    EXPECT_EQ(block->codeLabel()->text(), "CNY");
    EventRecorder events({ kEventAssetRefreshLocal, kEventBillMainRefreshLocal });

    // Opens the picker from the block and taps the given code, which must be in the list: a
    // missing one gives row -1. The ASSERT inside leaves only this lambda, so the test goes on
    // after such a failure. On return the picker is gone, and a confirmation dialog is on top if
    // the code differs from the current one.
    const auto pick = [&](const QString &code) {
        block->row()->setFocus();
        QTest::mouseClick(block->row(), Qt::LeftButton);
        auto *sheet = top<ChooseCurrencyListSheet>();
        ASSERT_NE(sheet, nullptr);
        spinUntil([sheet] { return !sheet->isLoading(); });
        tapRow(sheet, int(symbolsOf(sheet->items()).indexOf(code)));
        EXPECT_EQ(top<ChooseCurrencyListSheet>(), nullptr); // the picker closed
    };

    // The same code: nothing more.
    pick(QStringLiteral("CNY"));
    EXPECT_EQ(nav->top(), home);

    // Cancelled: nothing is sent.
    pick(QStringLiteral("EUR"));
    auto *dialog = top<NXDialogReact>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Tips");
    EXPECT_TRUE(
        dialog->messageLabel()->text().startsWith(QStringLiteral("Changing the base currency")));
    EXPECT_EQ(dialog->confirmButton()->text(), "Yes, change it");
    dialog->cancelButton()->click();
    EXPECT_EQ(api.service.requestCount(QStringLiteral("user/updateconfig")), 0);

    // Confirmed: the busy dialog waits for the server, then only it closes.
    api.service.on(
        QStringLiteral("user/updateconfig"), [](const auto &) { return Reply::ok().after(100); });
    pick(QStringLiteral("EUR"));
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_NE(top<LoadingDialog>(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return top<LoadingDialog>() == nullptr; }));
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(block->codeLabel()->text(), "EUR");
    EXPECT_EQ(KV::getUserString(QStringLiteral("confu_basecur"), QString()), "EUR");
    // The exact list also proves that picking the same code and cancelling published neither
    // event.
    EXPECT_EQ(events.names(), (QStringList { "asset.refresh_local", "bill.main_refresh_local" }));

    // The busy dialog tapped away: the change still applies when the server says yes.
    pick(QStringLiteral("USD"));
    top<NXDialogReact>()->confirmButton()->click();
    LoadingDialog *busy = top<LoadingDialog>();
    ASSERT_NE(busy, nullptr);
    // The position is given because mouseClick() would otherwise hit the centre of the dialog.
    QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nav->top(), home);
    // With the busy dialog gone, the label is the sign that the reply has arrived. Home must then
    // still be on top: the late reply must not close another page.
    ASSERT_TRUE(spinUntil([&] { return block->codeLabel()->text() == QStringLiteral("USD"); }));
    EXPECT_EQ(nav->top(), home);

    // A refusal changes nothing.
    events.clear();
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const auto &) { return Reply::error(4001, QStringLiteral("No")); });
    pick(QStringLiteral("JPY"));
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return top<LoadingDialog>() == nullptr; }));
    // USD is the last base currency the server accepted; JPY must not appear even though it was
    // confirmed.
    EXPECT_EQ(block->codeLabel()->text(), "USD");
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_EQ(api.toasts.messages().last(), "No");

    // The guide.
    QTest::mouseClick(block->guideLabel(), Qt::LeftButton);
    auto *tips = top<IndexTipsListSheet>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->items().size(), 3);
    tips->confirmButton()->button()->click();
    EXPECT_EQ(nav->top(), home);
}
