/*
 * Checks the currency page's presenter: the order of its lists, when a refresh goes to the server,
 * how searches replace each other, and how a user's selections outlast fetched lists. The
 * presenter publishes through watched holders, and a recording view turns what they deliver into
 * short strings that the tests compare. Marks are 1 for selected, -1 for deselected and 0 for no
 * decision; they belong to the signed-in user, while prices in the table are shared by all users.
 * Most answers arrive through the event loop, so a test has to spin until a delivery or the end of
 * a load before it compares.
 */
#include "base/book/user_session.h"
#include "base/currency/currency_manage_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/currency_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/spin_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using currency_fixture::currency;
using currency_fixture::symbolsOf;

namespace {

// What the presenter's holders gave, one line per delivery: "list:USD,AUD finished" / "none
// waiting". A refresh delivers once when it returns (the stored list, if it showed one; waiting
// while it fetches) and, when it fetches, once more when the load ends.
class RecordingView
{
public:
    explicit RecordingView(CurrencyManagePresenter &presenter)
        : presenter_(presenter)
    {
        // Values that arrive while the watchers are being attached are ignored, because watching_
        // is set only at the end of the constructor.
        presenter.currencies.watch(&context_, [this](const QList<Currency> &list) {
            if (watching_)
                last_ = list;
        });
        presenter.found.watch(&context_, [this](const std::optional<QList<Currency>> &found) {
            // An empty holder means that no search is shown and is not recorded, whereas a search
            // without hits would be recorded as an empty string.
            if (found)
                searches << symbolsOf(*found).join(u',');
        });
        presenter.loadState().watch(&context_, [this](const LoadState &state) {
            // Only the end of a load that refresh() saw running counts. For the list to be in this
            // delivery, the presenter has to publish it before it leaves the loading state.
            if (waiting_ && !state.isLoading()) {
                waiting_ = false;
                deliver(true);
            }
        });
        watching_ = true;
    }

    void refresh(bool force)
    {
        last_.reset();
        presenter_.refresh(force);
        // Read after the call returns: a load that ends inside refresh() finds waiting_ still
        // false and so gives one finished line, not two.
        waiting_ = presenter_.loadState().get().isLoading();
        deliver(!waiting_);
    }

    QStringList deliveries;
    QStringList searches;

private:
    void deliver(bool finished)
    {
        deliveries << (last_ ? QStringLiteral("list:") + symbolsOf(*last_).join(u',')
                             : QStringLiteral("none"))
                + (finished ? QStringLiteral(" finished") : QStringLiteral(" waiting"));
        // Cleared so that the next line shows only a list published since this one; a failed fetch
        // therefore reads "none finished" and does not repeat the stored list.
        last_.reset();
    }

    CurrencyManagePresenter &presenter_;
    QObject context_;
    // Without a value no list was published; an empty list is a value and reads "list:". The tests
    // tell an empty table from a forced refresh by this.
    std::optional<QList<Currency>> last_;
    bool watching_ = false;
    bool waiting_ = false;
};

class CurrencyManagePresenterTest : public ::testing::Test, public CurrencyTestBase
{
protected:
    // The presenter is declared before the view, so it exists when the view attaches its watchers
    // and is destroyed after it.
    CurrencyManagePresenter presenter { UserSession::app(), db.get() };
    RecordingView view { presenter };
};

} // namespace

TEST_F(CurrencyManagePresenterTest, ListsPutTheSelectedCurrenciesFirstThenGoByCode)
{
    // AUD is deselected and EUR undecided, yet AUD comes first: only a mark of 1 moves a currency
    // to the front, and -1 and 0 are sorted together by code.
    QList<Currency> list { currency(QStringLiteral("EUR"), 7.8),
        currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("AUD"), 4.7, -1),
        currency(QStringLiteral("CNY"), 1, 1) };
    CurrencyManagePresenter::sortList(list);
    EXPECT_EQ(symbolsOf(list), (QStringList { "CNY", "USD", "AUD", "EUR" }));

    // The lists of the table: type 1 only, in the same order; the selected ones.
    Currency gold = currency(QStringLiteral("XAU"), 4000, 1);
    // The type keeps XAU out of the full list, but the list of selected currencies does not filter
    // by type and includes it.
    gold.type = 2;
    store({ list + QList<Currency> { gold } });
    EXPECT_EQ(symbolsOf(presenter.loadFromDB()), (QStringList { "CNY", "USD", "AUD", "EUR" }));
    EXPECT_EQ(symbolsOf(presenter.listSelected()), (QStringList { "CNY", "USD", "XAU" }));
}

TEST_F(CurrencyManagePresenterTest, ARefreshDeliversTheLocalListThenTheServersWhenDue)
{
    FakeClock clock;
    const QList<Currency> server { currency(QStringLiteral("USD"), 7.1),
        currency(QStringLiteral("AUD"), 4.7), currency(QStringLiteral("EUR"), 7.8) };
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        bool force;
        QStringList deliveries;
        int requests;
    };
    // An empty table is fetched despite its fresh stamp, as there is nothing to show. A stored
    // list waits for its age: 10 minutes send no request, 31 minutes do. A forced refresh skips
    // the stored list, hence "none waiting". In the third case USD stays in front of AUD after the
    // fetch because its selection is kept.
    const Case cases[] = {
        { "empty table, fresh stamp",
            [&] { recordExpire(QStringLiteral("currency_list_refresh")); }, false,
            { "list: waiting", "list:AUD,EUR,USD finished" }, 1 },
        { "stored list fetched 10 minutes ago",
            [&] {
                store({ currency(QStringLiteral("USD"), 7.1, 1),
                    currency(QStringLiteral("EUR"), 7.8) });
                recordExpire(QStringLiteral("currency_list_refresh"));
                clock.advance(10 * 60 * 1000);
            },
            false, { "list:USD,EUR finished" }, 0 },
        { "stored list 31 minutes old",
            [&] {
                store({ currency(QStringLiteral("USD"), 7.1, 1) });
                recordExpire(QStringLiteral("currency_list_refresh"));
                clock.advance(31 * 60 * 1000);
            },
            false, { "list:USD waiting", "list:USD,AUD,EUR finished" }, 1 },
        { "forced", [&] { store({ currency(QStringLiteral("JPY"), 0.05) }); }, true,
            { "none waiting", "list:AUD,EUR,USD finished" }, 1 },
        { "failed fetch",
            [&] {
                store({ currency(QStringLiteral("JPY"), 0.05) });
                refuseList();
            },
            false, { "list:JPY waiting", "none finished" }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, one settings store and one view, so rows, stamp, marks,
        // requests and deliveries are all reset first.
        db->exec("DELETE FROM currency3");
        KV::removeUser(QStringLiteral("currency_list_refresh"));
        // Marks are not kept with the rows: if they stayed, USD selected in an earlier case would
        // lead the list of the forced case, which expects AUD first.
        KV::removeUser(CurrencyDao::kMarksKey);
        api.service.clearRequests();
        view.deliveries.clear();
        // Served before arrange() runs, so that the failing case can replace the answer with a
        // refusal.
        serveList(server);
        c.arrange();
        view.refresh(c.force);
        spinUntil([&] { return view.deliveries.join(u' ').contains(QStringLiteral("finished")); });
        EXPECT_EQ(view.deliveries, c.deliveries);
        EXPECT_EQ(listRequests(), c.requests);
    }
    // The failed fetch stamped nothing: the next refresh fetches again.
    serveList(server);
    view.deliveries.clear();
    view.refresh(false);
    // The stored list and the fetched one arrive as two deliveries, and the second needs the event
    // loop.
    spinUntil([&] { return view.deliveries.size() == 2; });
    EXPECT_EQ(view.deliveries, (QStringList { "list:JPY waiting", "list:AUD,EUR,USD finished" }));
}

TEST_F(CurrencyManagePresenterTest, FetchedListsKeepTheUsersMarksAndAreSentWithTheUserId)
{
    api.signIn(QStringLiteral("u7"));
    // Each row has another mark than the server sends below. A user's 1 or -1 wins, and only 0
    // takes the server's value: USD -1 against 1 stays -1, JPY 0 against 1 becomes 1, EUR 1
    // against 0 stays 1.
    store({ currency(QStringLiteral("USD"), 7.0, -1), currency(QStringLiteral("JPY"), 0.05, 0),
        currency(QStringLiteral("EUR"), 7.7, 1) });
    serveList({ currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("JPY"), 0.06, 1),
        currency(QStringLiteral("EUR"), 7.8, 0) });
    const std::optional<QList<Currency>> list = FakeApi::await(CurrencyManagePresenter::fetchList(
        UserSession::app(), UserSession::app().userId(), db.get()));
    ASSERT_TRUE(list);
    // The returned list is sorted by the merged marks. By the server's own marks USD would stand
    // before EUR.
    EXPECT_EQ(symbolsOf(*list), (QStringList { "EUR", "JPY", "USD" }));
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, -1); // deselected stays deselected
    EXPECT_EQ(stored(QStringLiteral("JPY"))->iscommon, 1); // no decision: the server's value
    EXPECT_EQ(stored(QStringLiteral("EUR"))->iscommon, 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("USD"))->baseprice, 7.1);
    EXPECT_EQ(list->at(2).iscommon, -1); // the list says what was stored
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("currency/listv2"))->field("uid"), "u7");
}

// The page's refresh and the pickers' fetch store a fetched list the same way: stamped once it
// is stored, and not at all when the store fails, so the list stays due.
TEST_F(CurrencyManagePresenterTest, EveryFetchStampsTheListOnlyOnceItIsStored)
{
    api.signIn(QStringLiteral("u7"));
    serveList({ currency(QStringLiteral("USD"), 7.1) });
    const std::unique_ptr<Database> broken
        = DBProvider::openDatabase(dir.filePath(QStringLiteral("broken.db")), QString());
    // Without the table the fetch succeeds and the store fails, which separates the two steps.
    broken->exec("DROP TABLE currency3");
    RecordingHandledErrors errors;
    struct Case
    {
        const char *name;
        bool page; // the page's refresh, else the pickers' fetch
        bool storable;
    };
    for (const Case &c : { Case { "page, stored", true, true },
             Case { "page, store fails", true, false }, Case { "pickers, stored", false, true },
             Case { "pickers, store fails", false, false } }) {
        SCOPED_TRACE(c.name);
        // A stamp left by the case before would hide that this one wrote none.
        KV::removeUser(QStringLiteral("currency_list_refresh"));
        Database *target = c.storable ? db.get() : broken.get();
        bool listed = false;
        if (c.page) {
            CurrencyManagePresenter page(UserSession::app(), target);
            // Forced, so no stored list is published first and a filled holder can only come from
            // the fetch.
            page.refresh(true);
            spinUntil([&] { return !page.loadState().get().isLoading(); });
            listed = !page.currencies.get().isEmpty();
        } else {
            listed = FakeApi::await(CurrencyManagePresenter::fetchList(
                                        UserSession::app(), UserSession::app().userId(), target))
                         .has_value();
        }
        // A list that could not be stored is not handed out either, so the caller never shows
        // prices that the table lacks.
        EXPECT_EQ(listed, c.storable);
        EXPECT_EQ(KV::getUserInt(QStringLiteral("currency_list_refresh")).has_value(), c.storable);
    }
}

TEST_F(CurrencyManagePresenterTest, OnlyTheNewestSearchIsShownAndAShownTextIsNotSearchedAgain)
{
    // All four codes contain "u" but only USD contains "us", so a result of the first search would
    // be easy to tell apart.
    store({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("AUD"), 4.7),
        currency(QStringLiteral("RUB"), 0.08), currency(QStringLiteral("EUR"), 7.8) });
    presenter.search(QStringLiteral("u"));
    presenter.search(QStringLiteral("us"));
    spinUntil([&] { return !view.searches.isEmpty(); });
    // Gives a late result of the first search the chance to arrive before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.searches, QStringList { "USD" }); // "u" never reached the view

    presenter.search(QStringLiteral("us"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.searches.size(), 1);

    // The field was emptied: the same text searches again.
    presenter.endSearch();
    presenter.search(QStringLiteral("us"));
    spinUntil([&] { return view.searches.size() == 2; });
    EXPECT_EQ(view.searches, (QStringList { "USD", "USD" }));
}

TEST_F(CurrencyManagePresenterTest, ASelectionWritesOnlyItsMarkSoNewerPricesStay)
{
    store({ currency(QStringLiteral("USD"), 7.1) });
    Currency pageCopy = currency(QStringLiteral("USD"), 6.5); // read before a refresh
    pageCopy.setSelected(true);
    // The copy still carries 6.5; writing the whole row would put that old price over the 7.1 in
    // the table.
    EXPECT_TRUE(presenter.setSelect(pageCopy));
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("USD"))->baseprice, 7.1);
    pageCopy.setSelected(false);
    EXPECT_TRUE(presenter.setSelect(pageCopy));
    // Deselecting writes -1 and not 0, because 0 would let the next fetched list select the
    // currency again.
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, -1);
    // GBP has no row in the table, so there is nothing to mark and the call reports failure.
    EXPECT_FALSE(presenter.setSelect(currency(QStringLiteral("GBP"), 9)));
}

// A settings file that refuses the mark: the user is told, the pickers are not, and the stored
// selection is what it was.
TEST_F(CurrencyManagePresenterTest, ASelectionTheSettingsRefuseIsReportedAndNotAnnounced)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    store({ currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("EUR"), 7.8) });
    EventRecorder events({ kEventCurrencySelectChange });
    Currency euro = *stored(QStringLiteral("EUR"));
    euro.setSelected(true);
    // Refused only around the one call, so the same euro object can be saved again below and the
    // failure is down to the settings alone.
    api.settings.refuseWrites();
    EXPECT_FALSE(presenter.saveSelection(euro));
    api.settings.refuseWrites(false);
    EXPECT_EQ(api.toasts.messages(), QStringList { S::current().common_load_error() });
    // Announcing the change here would make listeners reload a selection that was never saved.
    EXPECT_EQ(events.count(kEventCurrencySelectChange), 0);
    EXPECT_EQ(symbolsOf(presenter.listSelected()), QStringList { "USD" });

    EXPECT_TRUE(presenter.saveSelection(euro));
    EXPECT_EQ(events.count(kEventCurrencySelectChange), 1);
    EXPECT_EQ(symbolsOf(presenter.listSelected()), (QStringList { "EUR", "USD" }));
}

// One device, two users: the currencies A selected are his; B sees his own server list's marks
// and none of A's toggles; A finds his intact when he comes back.
TEST_F(CurrencyManagePresenterTest, SelectionsAreTheUsersOwn)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    store({ currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("EUR"), 7.8),
        currency(QStringLiteral("JPY"), 0.05) });
    Currency euro = *stored(QStringLiteral("EUR"));
    euro.setSelected(true);
    presenter.saveSelection(euro);
    Currency dollar = *stored(QStringLiteral("USD"));
    // Deselecting USD leaves A with a mark of -1, which has to survive B's fetch just as the
    // selected EUR does.
    dollar.setSelected(false);
    presenter.saveSelection(dollar);
    EXPECT_EQ(symbolsOf(presenter.listSelected()), QStringList { "EUR" });

    api.signOut();
    // The same presenter serves all the users in this test, so the marks have to be looked up by
    // the current user at each call and not kept in it.
    EXPECT_TRUE(presenter.listSelected().isEmpty());
    api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    EXPECT_TRUE(presenter.listSelected().isEmpty());
    // The row itself is still in the table for B; only A's mark on it is gone from view.
    EXPECT_EQ(stored(QStringLiteral("EUR"))->iscommon, 0);
    serveList({ currency(QStringLiteral("USD"), 7.2), currency(QStringLiteral("EUR"), 7.9),
        currency(QStringLiteral("JPY"), 0.06, 1) });
    ASSERT_TRUE(FakeApi::await(CurrencyManagePresenter::fetchList(
        UserSession::app(), UserSession::app().userId(), db.get())));
    // B has decided nothing, so the server's marks apply to him and select JPY alone.
    EXPECT_EQ(symbolsOf(presenter.listSelected()), QStringList { "JPY" });

    api.signOut();
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    // JPY is absent: the server's mark was taken over for B and did not reach A's selection.
    EXPECT_EQ(symbolsOf(presenter.listSelected()), QStringList { "EUR" });
    EXPECT_EQ(stored(QStringLiteral("USD"))->iscommon, -1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("USD"))->baseprice, 7.2); // B's fetch: prices shared
}
