#include "gui/currency/currency_manage_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/goto_handler.h"
#include "gui/currency/base_currency_widget.h"
#include "gui/currency/currency_manage_item_widget.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"

#include "support/empty_view_says.h"
#include "support/event_recorder.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_url_opener.h"

#include "currency_gui_fixture.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using currency_fixture::currency;
using currency_fixture::symbolsOf;

namespace {

class CurrencyManagePageTest : public CurrencyWindowTest
{
protected:
    // The codes of the rows as the list view shows them.
    static QStringList shownCodes(CurrencyManagePage *page)
    {
        return symbolsOf(page->listView()->rows());
    }
    static void tapRow(CurrencyManagePage *page, const QString &code)
    {
        const int index = int(shownCodes(page).indexOf(code));
        ASSERT_GE(index, 0) << code.toStdString();
        QTest::mouseClick(page->listView(), Qt::LeftButton, {},
            CurrencyManageItemWidget::switchRect(page->listView()->rowRect(index))
                .center()
                .toPoint());
    }
    static void typeSearch(CurrencyManagePage *page, const QString &text)
    {
        QLineEdit *field = page->searchRow()->field();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // The field searches when its wait after the last keystroke is over, and the search
        // shows its result on the next turn. A fixed time of spinning does not make sure of
        // either on a loaded machine (the loop may not run again until the time is up): the
        // loop runs at least once after the wait is over, then a few turns more.
        QElapsedTimer sinceTyped;
        sinceTyped.start();
        bool waitOver = false;
        while (!waitOver) {
            waitOver = sinceTyped.elapsed() > SearchWidgetInList::kDebounceMs + 50;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CurrencyManagePageTest, TheFirstOpeningReadsTheTableAndFetchesOnlyWhenItIsEmptyOrDue)
{
    FakeClock clock; // the refresh button's 3 seconds
    // Empty table: the header rows, then the server's list with the selected ones first.
    serveList(someCurrencies(), 100);
    CurrencyManagePage *page = openPage();
    EXPECT_TRUE(page->baseCurrencyBlock()->isVisibleTo(page));
    EXPECT_TRUE(page->searchRow()->isVisibleTo(page));
    EXPECT_EQ(shownCodes(page), (QStringList { "CNY", "USD", "AUD", "EUR", "JPY" }));
    EXPECT_EQ(listRequests(), 1);
    nav->pop();

    // A list fetched moments ago: shown at once, no request, the busy state ends at once.
    page = openPage();
    EXPECT_EQ(shownCodes(page), (QStringList { "CNY", "USD", "AUD", "EUR", "JPY" }));
    EXPECT_EQ(listRequests(), 1);

    // Every later refresh fetches at once.
    serveList({ currency(QStringLiteral("USD"), 7.2, 0) }, 100);
    page->refreshButton()->click();
    EXPECT_TRUE(page->refreshButton()->isRefreshing());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(listRequests(), 2);
    EXPECT_EQ(shownCodes(page), QStringList { "USD" }); // the server's list as it came
    EXPECT_EQ(page->listView()->rowText(0), "USD name USD ($) ≈7.200000 1.0 USD/CNY on");

    // A failed refresh keeps the list and ends the busy state.
    clock.advance(3001);
    refuseList(100);
    page->refreshButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(shownCodes(page), QStringList { "USD" });

    // A second click within 3 seconds is refused by the button.
    api.toasts.clear();
    page->refreshButton()->click();
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(api.toasts.messages(), QStringList { "Do not operate frequently" });
}

TEST_F(CurrencyManagePageTest, AListWithoutCurrenciesSaysWhyAndItsButtonLoadsAgain)
{
    api.signIn();
    // The first fetch fails: its message, and Retry.
    refuseList(100);
    auto *page = new CurrencyManagePage(UserSession::app(), db.get());
    nav->push(page);
    const auto says = [page] { return emptyViewSays(page->emptyView(), page); };
    ASSERT_TRUE(spinUntil([page] { return page->refreshButton()->isRefreshing(); }));
    EXPECT_EQ(says(), QStringList {}); // nothing while it loads
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(says(), (QStringList { "Load Error!", "No rates", "[Retry]" }));

    // Retry fetches at once; the server has no currency.
    serveList({});
    page->emptyView()->actionButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(listRequests(), 2);
    EXPECT_EQ(says(),
        (QStringList { "No currencies yet",
            "Refresh to load the currencies and their rates from the service", "[Refresh]" }));

    serveList(someCurrencies());
    page->emptyView()->actionButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(shownCodes(page).size(), 5);
    EXPECT_EQ(says(), QStringList {});

    // A search without a match says so, and emptying the field shows the list again.
    typeSearch(page, QStringLiteral("zzz"));
    EXPECT_EQ(says(),
        (QStringList {
            "No currency matches \"zzz\"", "Search by code or name, such as USD or Dollar" }));
    typeSearch(page, QString());
    EXPECT_EQ(says(), QStringList {});
    nav->pop();

    // Signed out, an empty list needs the service: the view says so and offers to log in.
    api.signOut();
    db->exec("DELETE FROM currency3");
    refuseList();
    page = openPage();
    EXPECT_EQ(emptyViewSays(page->emptyView(), page),
        (QStringList { "Currencies come from the service",
            "Log in to load the currencies and their rates", "[Log In]" }));
}

TEST_F(CurrencyManagePageTest, SearchesShowTheirResultsAndToggledMarksReachTheFullList)
{
    store(someCurrencies());
    recordExpire(QStringLiteral("currency_list_refresh"));
    CurrencyManagePage *page = openPage();
    EventRecorder events({ kEventCurrencySelectChange });

    typeSearch(page, QStringLiteral("dollar"));
    EXPECT_EQ(shownCodes(page), (QStringList { "USD", "AUD" })); // table order
    tapRow(page, QStringLiteral("AUD"));
    EXPECT_EQ(page->listView()->rows().at(1).iscommon, 1); // the row stays where it is
    EXPECT_EQ(events.count(QStringLiteral("currency.select_change")), 1);
    EXPECT_EQ(stored(QStringLiteral("AUD"))->iscommon, 1);

    // Spaces only: the full list, with the new mark.
    typeSearch(page, QStringLiteral("   "));
    EXPECT_EQ(shownCodes(page), (QStringList { "CNY", "USD", "AUD", "EUR", "JPY" }));
    EXPECT_TRUE(page->listView()->rowText(2).endsWith(QStringLiteral(" on")));

    // Toggling off with an empty field; a refresh then orders the list again.
    tapRow(page, QStringLiteral("USD"));
    EXPECT_EQ(events.count(QStringLiteral("currency.select_change")), 2);
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, -1);
    EXPECT_EQ(shownCodes(page), (QStringList { "CNY", "USD", "AUD", "EUR", "JPY" }));

    // A refresh that ends while a result is shown brings the full list back; the text stays.
    typeSearch(page, QStringLiteral("yen"));
    EXPECT_EQ(shownCodes(page), QStringList { "JPY" });
    serveList(someCurrencies());
    page->refreshButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page->searchRow()->field()->text(), "yen");
    EXPECT_EQ(shownCodes(page), (QStringList { "AUD", "CNY", "EUR", "JPY", "USD" }));
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, -1); // the user's choice stays
    // The same text, typed again, searches again.
    typeSearch(page, QString());
    typeSearch(page, QStringLiteral("yen"));
    EXPECT_EQ(shownCodes(page), QStringList { "JPY" });
}

TEST_F(CurrencyManagePageTest, PricesFollowTheBaseCurrencyEvenWhenItIsNotListed)
{
    Currency gbp = currency(QStringLiteral("GBP"), 9.0);
    gbp.type = 2; // not listed on the page
    store(someCurrencies() + QList<Currency> { gbp });
    recordExpire(QStringLiteral("currency_list_refresh"));
    CurrencyManagePage *page = openPage();
    EXPECT_DOUBLE_EQ(page->priceOf(QStringLiteral("USD")), 7.1);
    EXPECT_DOUBLE_EQ(page->priceOf(QStringLiteral("CNY")), 1);

    setBase(QStringLiteral("EUR"));
    EXPECT_EQ(page->listView()->rowText(1), "US Dollar USD ($) ≈0.910256 1.0 USD/EUR on");
    EXPECT_DOUBLE_EQ(page->priceOf(QStringLiteral("EUR")), 1);
    EXPECT_EQ(page->baseCurrencyBlock()->codeLabel()->text(), "EUR");

    // The base currency's price comes from its stored row, listed or not.
    setBase(QStringLiteral("GBP"));
    EXPECT_DOUBLE_EQ(page->priceOf(QStringLiteral("USD")), 7.1 / 9.0);
    EXPECT_EQ(page->listView()->rowText(1), "US Dollar USD ($) ≈0.788889 1.0 USD/GBP on");
}

TEST_F(CurrencyManagePageTest, AnOpenSheetOfSelectedCurrenciesHearsEveryToggle)
{
    store(someCurrencies());
    recordExpire(QStringLiteral("currency_list_refresh"));
    auto *sheet = new SelectedCurrencyListSheet(
        QStringLiteral("Currencies"), {}, UserSession::app(), db.get());
    whenDone(showSheet(home, sheet), home, [](const QVariant &) {});
    ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 2; }));

    // "Manage" opens the page over the sheet.
    auto *manage = qobject_cast<QAbstractButton *>(
        static_cast<SheetTitleWidget *>(sheet->titleView())->actionViews().at(0));
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(manage->text(), "Manage");
    manage->click();
    auto *page = top<CurrencyManagePage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(settle(page));
    tapRow(page, QStringLiteral("EUR"));
    ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 3; }));
    EXPECT_EQ(symbolsOf(sheet->items()), (QStringList { "CNY", "EUR", "USD" }));
    tapRow(page, QStringLiteral("CNY"));
    ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 2; }));
    EXPECT_EQ(listRequests(), 0);
}

TEST_F(CurrencyManagePageTest, OpensAsADialogOnTheDesktopAndFromTheLinkAndTheHomeEntry)
{
    store(someCurrencies());
    recordExpire(QStringLiteral("currency_list_refresh"));
    CurrencyManagePage::show(home, UserSession::app(), db.get());
    EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Dialog);
    ASSERT_TRUE(settle(top<CurrencyManagePage>()));
    nav->pop();

    nav->resize(900, 700);
    CurrencyManagePage::show(home, UserSession::app(), db.get());
    EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Page);
    ASSERT_TRUE(settle(top<CurrencyManagePage>()));
    nav->pop();
    nav->resize(1200, 760);

    // The help action opens the documentation in the browser.
    RecordingUrlOpener browser;
    CurrencyManagePage *page = openPage();
    qobject_cast<QAbstractButton *>(page->helpButton())->click();
    ASSERT_EQ(browser.opened().size(), 1);
    EXPECT_EQ(
        browser.opened().at(0).toString(), "https://docs.nelvox.example/multiple_currency.html");
    nav->pop();
    flushDeletes();

    // Registered under the name the link "open_currency" opens, and reached from the home page.
    PageCatalog::registerAll();
    EXPECT_TRUE(GotoHandler::openGoto(QStringLiteral("nxgoto://x/open_currency")));
    ASSERT_NE(top<CurrencyManagePage>(), nullptr);
    ASSERT_TRUE(settle(top<CurrencyManagePage>()));
    nav->pop();
    auto *homePage = new HomePlaceholderPage;
    nav->push(homePage);
    EXPECT_EQ(homePage->currencyEntry()->toolTip(), "Currency Management");
    qobject_cast<QAbstractButton *>(homePage->currencyEntry())->click();
    ASSERT_NE(top<CurrencyManagePage>(), nullptr);
    ASSERT_TRUE(settle(top<CurrencyManagePage>()));
}
