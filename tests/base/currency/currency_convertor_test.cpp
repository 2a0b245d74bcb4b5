/*
 * Checks how currency rates, sums in the base currency and refreshes of the price list come out
 * against a test database and a faked server. Small helpers build price maps, money maps and
 * accounts, while the fixture brings the database, the base currency setting and the served list.
 * The first tests call plain functions on such maps; the later ones await coroutine tasks, then
 * count list requests, read stored rows or look at toasts to see which path was taken. Order
 * matters within a test: a fetch can store rows and stamp the list, and that decides whether the
 * next call asks the server again.
 */
#include "base/book/user_session.h"
#include "base/currency/asset_currency_set.h"
#include "base/currency/currency_convertor.h"
#include "base/kv/refresh_stamp.h"
#include "base/records/asset.h"

#include "support/currency_fixture.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using currency_fixture::currency;

namespace {

// A price map of (code, baseprice) pairs; a negative price stands for a code without a row.
CurrencyPriceMap priceMap(std::initializer_list<std::pair<const char *, double>> rows)
{
    // Keys come back in the order they were inserted, and the comparisons of keys() further down
    // depend on that.
    CurrencyPriceMap map;
    for (const auto &[code, price] : rows) {
        const QString symbol = QString::fromLatin1(code);
        // A code with an empty value is still a key, so it is still asked for; a price of 0 is not
        // negative and makes a real row priced 0, which the tests treat as a case of its own.
        map.insert(
            symbol, price < 0 ? std::nullopt : std::optional<Currency>(currency(symbol, price)));
    }
    return map;
}

CurrencyMoneyMap money(std::initializer_list<std::pair<const char *, double>> sums)
{
    // Amounts go in unrounded, 0.004 stays 0.004, so any rounding seen in a total comes from the
    // conversion.
    CurrencyMoneyMap map;
    for (const auto &[code, amount] : sums)
        map.insert(QString::fromLatin1(code), amount);
    return map;
}

Asset account(const QString &currency)
{
    Asset asset;
    asset.currency = currency;
    return asset;
}

class CurrencyConvertorTest : public ::testing::Test, public CurrencyTestBase
{
protected:
    // Runs one refresh to its end. An empty result means that no new map came out, either because
    // none was due or because the fetch or the store failed.
    std::optional<CurrencyPriceMap> convert(const CurrencyPriceMap &map)
    {
        return FakeApi::await(CurrencyConvertor::startConvert(map, UserSession::app(), db.get()));
    }
};

} // namespace

// A rate is the price of the code divided by the price of the base: with USD at 7.1 and EUR at
// 7.8, one USD is 7.1 / 7.8, about 0.91 EUR. Taking 1 for a missing EUR price would give 7.1, a
// wrong rate that looks like a real one, so the rate is 0 instead.
TEST_F(CurrencyConvertorTest, RatesAreAPriceOverTheBasePriceAndNeverUseAStandInBasePrice)
{
    // Any value below zero would do: priceMap then keeps the key and leaves its row empty.
    constexpr double kNone = -1;
    struct Case
    {
        const char *name;
        const char *base;
        // Empty here means that a null map is passed, which is a different input from a map
        // without entries.
        std::optional<CurrencyPriceMap> map;
        const char *code;
        double rate;
        bool needConvert;
    };
    // The base converts at 1 whatever the map holds, yet a map with entries still needs a refresh
    // when the base has no usable price. A null or empty map asks for nothing, since it names no
    // code that lacks a price.
    const Case cases[] = {
        { "the base itself, no map", "CNY", std::nullopt, "CNY", 1, false },
        { "the base itself, map without it", "CNY", priceMap({ { "USD", 7.1 } }), "CNY", 1, true },
        { "no map", "CNY", std::nullopt, "USD", 0, false },
        { "empty map", "CNY", CurrencyPriceMap(), "USD", 0, false },
        { "CNY base, USD", "CNY", priceMap({ { "USD", 7.1 }, { "CNY", 1 } }), "USD", 7.1, false },
        { "EUR base, USD accounts", "EUR", priceMap({ { "USD", 7.1 }, { "EUR", 7.8 } }), "USD",
            7.1 / 7.8, false },
        // No row for the base currency: no rate, and a refresh is asked for.
        { "EUR base without its row", "EUR", priceMap({ { "USD", 7.1 } }), "USD", 0, true },
        { "EUR base with no stored row", "EUR", priceMap({ { "USD", 7.1 }, { "EUR", kNone } }),
            "USD", 0, true },
        { "EUR base priced 0", "EUR", priceMap({ { "USD", 7.1 }, { "EUR", 0 } }), "USD", 0, true },
        { "USD priced 0", "CNY", priceMap({ { "USD", 0 }, { "CNY", 1 } }), "USD", 0, true },
        { "USD without a row", "CNY", priceMap({ { "USD", kNone }, { "CNY", 1 } }), "USD", 0,
            true },
        { "only the base, priced", "CNY", priceMap({ { "CNY", 1 } }), "CNY", 1, false },
        { "only the base, priced 0", "CNY", priceMap({ { "CNY", 0 } }), "CNY", 1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setBase(QString::fromLatin1(c.base));
        // The pointer refers into the case itself, which outlives both calls below.
        const CurrencyPriceMap *map = c.map ? &*c.map : nullptr;
        EXPECT_DOUBLE_EQ(
            CurrencyConvertor::getCurrencyPrice(map, QString::fromLatin1(c.code)), c.rate);
        EXPECT_EQ(CurrencyConvertor::needConvert(map), c.needConvert);
    }
}

// Each product is rounded to the cent before it is added: 3.333 USD at 7.1 is 23.6643, which
// becomes 23.66, and with 1 CNY the total is 24.66.
TEST_F(CurrencyConvertorTest, SumsInTheBaseCurrencyRoundEveryProductAndPartialSum)
{
    struct Case
    {
        const char *name;
        const char *base;
        std::optional<CurrencyPriceMap> map;
        CurrencyMoneyMap money;
        double total;
    };
    // Without a map or with an empty one the total is 0 even for money in the base currency,
    // although the rate of the base alone would be 1. With a map that only lacks the EUR price,
    // the 5 EUR still count in full and the 100 USD count as 0.
    const Case cases[] = {
        { "3.333 USD and 1 CNY", "CNY", priceMap({ { "USD", 7.1 }, { "CNY", 1 } }),
            money({ { "USD", 3.333 }, { "CNY", 1 } }), 24.66 },
        // Each product rounds to 0.00; rounding only the end would give 0.01.
        { "rounded at each step", "CNY", priceMap({ { "USD", 1 }, { "HKD", 1 }, { "CNY", 1 } }),
            money({ { "USD", 0.004 }, { "HKD", 0.004 }, { "CNY", 0.004 } }), 0 },
        { "EUR base, USD only", "EUR", priceMap({ { "USD", 7.1 }, { "EUR", 7.8 } }),
            money({ { "USD", 100 } }), 91.03 },
        { "EUR base without its price", "EUR", priceMap({ { "USD", 7.1 } }),
            money({ { "USD", 100 }, { "EUR", 5 } }), 5 },
        { "an unknown rate counts 0", "CNY", priceMap({ { "USD", -1 }, { "CNY", 1 } }),
            money({ { "USD", 100 }, { "CNY", 2.5 } }), 2.5 },
        { "no map", "CNY", std::nullopt, money({ { "CNY", 10 } }), 0 },
        { "empty map", "CNY", CurrencyPriceMap(), money({ { "CNY", 10 } }), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setBase(QString::fromLatin1(c.base));
        EXPECT_DOUBLE_EQ(
            CurrencyConvertor::convertMoneyToBase(c.map ? &*c.map : nullptr, c.money), c.total);
    }

    // The per-currency sums of accounts add with two decimals and keep their first order; the
    // total in the base currency converts each account on its own, to the cent.
    AssetCurrencySet set;
    // USD is recorded twice around CNY to show that the second amount joins the first entry and
    // does not move it behind CNY.
    set.record(QStringLiteral("USD"), 0.105);
    set.record(QStringLiteral("CNY"), 100);
    set.record(QStringLiteral("USD"), 3.228);
    EXPECT_EQ(set.moneyMap.keys(), (QStringList { "USD", "CNY" }));
    // 0.105 + 3.228 is 3.333, kept as 3.33.
    EXPECT_DOUBLE_EQ(*set.moneyMap.find(QStringLiteral("USD")), 3.33);
    setBase(QStringLiteral("CNY"));
    const CurrencyPriceMap prices = priceMap({ { "USD", 7.1 }, { "CNY", 1 } });
    // The single amounts are converted, not the sum above: 0.105 * 7.1 gives 0.75 and 3.228 * 7.1
    // gives 22.92. Converting the summed 3.33 USD would give 23.64 and a total of 123.64, three
    // cents less.
    EXPECT_DOUBLE_EQ(set.getMoneyInBase(&prices), 123.67); // 0.75 + 100 + 22.92
}

TEST_F(CurrencyConvertorTest, ThePriceMapOfAccountsHoldsEachCodeOnceAndTheBaseCurrency)
{
    setBase(QStringLiteral("EUR"));
    // CNY is stored but is neither an account's currency nor the base, so it must not turn up in
    // the map.
    store({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("EUR"), 7.8),
        currency(QStringLiteral("CNY"), 1) });
    // USD appears twice and one account names no currency; neither adds a further key. EUR is no
    // account's currency here and comes in as the base.
    const CurrencyPriceMap map = CurrencyConvertor::loadCurrencyMap(
        { account(QStringLiteral("USD")), account(QStringLiteral("JPY")),
            account(QStringLiteral("USD")), account(QString()) },
        db.get());
    EXPECT_EQ(map.keys(), (QStringList { "USD", "JPY", "EUR" }));
    // JPY has no stored row but keeps its key, which is how a later refresh learns that its price
    // is missing.
    EXPECT_FALSE(map.value(QStringLiteral("JPY")).has_value());
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("EUR"))->baseprice, 7.8);

    // Accounts in USD only: the base row comes along, so the rate is the true one.
    const CurrencyPriceMap usdOnly
        = CurrencyConvertor::loadCurrencyMap({ account(QStringLiteral("USD")) }, db.get());
    EXPECT_EQ(usdOnly.keys(), (QStringList { "USD", "EUR" }));
    EXPECT_DOUBLE_EQ(
        CurrencyConvertor::getCurrencyPrice(&usdOnly, QStringLiteral("USD")), 7.1 / 7.8);
    EXPECT_FALSE(CurrencyConvertor::needConvert(&usdOnly));
}

TEST_F(CurrencyConvertorTest, RefreshesWhenARateIsMissingOrTheListIsOlderThanThirtyMinutes)
{
    FakeClock clock;
    serveList({ currency(QStringLiteral("USD"), 7.2), currency(QStringLiteral("CNY"), 1) });
    // Both prices are usable, so with this map only the age of the list can make a refresh due.
    const CurrencyPriceMap known = priceMap({ { "USD", 7.1 }, { "CNY", 1 } });

    // Nothing stamped yet: due.
    std::optional<CurrencyPriceMap> fresh = convert(known);
    // The result is dereferenced below, so the test has to stop here when it is empty.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_DOUBLE_EQ(fresh->value(QStringLiteral("USD"))->baseprice, 7.2);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("USD"))->baseprice, 7.2); // stored too

    // At exactly the span the list still counts as fresh; the limit is passed only one millisecond
    // later, as the last step shows.
    clock.advance(CurrencyConvertor::kRefreshSpanMs);
    EXPECT_FALSE(convert(known));
    EXPECT_EQ(listRequests(), 1);
    // A missing rate does not wait for the 30 minutes.
    EXPECT_TRUE(convert(priceMap({ { "USD", 0 }, { "CNY", 1 } })));
    EXPECT_EQ(listRequests(), 2);

    // Had the refresh for the missing rate not stamped the list anew, it would now be two spans
    // old and this call would fetch.
    clock.advance(CurrencyConvertor::kRefreshSpanMs);
    EXPECT_FALSE(convert(known));
    clock.advance(1);
    EXPECT_TRUE(convert(known));
    EXPECT_EQ(listRequests(), 3);
    // Signed out, the list is asked for with an empty user id.
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("currency/listv2"))->field("uid"), "");
}

TEST_F(CurrencyConvertorTest, OneRefreshRunsAtATimeAndTheFlagIsClearedOnEveryWayOut)
{
    // The empty USD row makes every call due whatever the stamp says, so a call that sends nothing
    // was held back by the running refresh alone.
    const CurrencyPriceMap missing = priceMap({ { "USD", -1 }, { "CNY", 1 } });
    serveList({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("CNY"), 1) }, 200);

    // A QCoro task starts running when it is called, not when it is awaited, so the flag is
    // already set on the next line.
    QCoro::Task<std::optional<CurrencyPriceMap>> first
        = CurrencyConvertor::startConvert(missing, UserSession::app(), db.get());
    EXPECT_TRUE(CurrencyConvertor::isConverting());
    QCoro::Task<std::optional<CurrencyPriceMap>> second
        = CurrencyConvertor::startConvert(missing, UserSession::app(), db.get());
    ASSERT_TRUE(second.isReady()); // at once, without a request
    // The second task is consumed while the first is still open; its empty result tells the caller
    // that it brought no new prices.
    EXPECT_FALSE(FakeApi::await(std::move(second)));
    EXPECT_TRUE(FakeApi::await(std::move(first)));
    EXPECT_FALSE(CurrencyConvertor::isConverting());
    EXPECT_EQ(listRequests(), 1);

    struct Case
    {
        const char *name;
        // Makes one step of the refresh fail; mendIt undoes just that, so the repeated call can
        // succeed.
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    const Case cases[] = {
        { "the server refused", [this] { refuseList(); },
            [this] { serveList({ currency(QStringLiteral("USD"), 7.1) }); } },
        { "the list could not be stored",
            [this] {
                // The server answers properly here and the failure comes from the table: the
                // trigger aborts each insert into currency3. Dropping it is enough to mend the
                // case, since the list is still being served.
                serveList({ currency(QStringLiteral("USD"), 7.1) });
                db->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON currency3 BEGIN SELECT "
                         "RAISE(ABORT, 'disk refused'); END");
            },
            [this] { db->exec("DROP TRIGGER refuse"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts start from zero in each case: one request for the failed call, a second for the
        // repeated one.
        api.service.clearRequests();
        c.breakIt();
        EXPECT_FALSE(convert(missing));
        // A flag left set after a failure would turn away every later refresh, as it did the
        // second task above.
        EXPECT_FALSE(CurrencyConvertor::isConverting());
        EXPECT_EQ(listRequests(), 1);
        // Nothing was stamped, and the next call asks again.
        c.mendIt();
        EXPECT_TRUE(convert(missing));
        EXPECT_EQ(listRequests(), 2);
    }
}

TEST_F(CurrencyConvertorTest, ACodeTheServerDoesNotListIsLeftOutWithAToast)
{
    serveList({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("CNY"), 1) });
    // ABC has a price in the old map and is dropped all the same: what counts is whether the
    // server lists the code. There is one toast for each dropped code.
    const std::optional<CurrencyPriceMap> fresh
        = convert(priceMap({ { "USD", -1 }, { "XYZ", -1 }, { "ABC", 2 }, { "CNY", 1 } }));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->keys(), (QStringList { "USD", "CNY" }));
    EXPECT_EQ(api.toasts.messages(),
        (QStringList {
            "Not support this currency, symbol=XYZ", "Not support this currency, symbol=ABC" }));
}

TEST_F(CurrencyConvertorTest, TheDialogsRowsComeFromTheTableAndFromTheServerWhenOneIsMissing)
{
    store({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("CNY"), 1) });

    // Without a source or target code: three missing rows at once.
    QCoro::Task<CurrencyRows> none = CurrencyConvertor::loadCurrency(
        QString(), QStringLiteral("CNY"), QStringLiteral("CNY"), UserSession::app(), db.get());
    ASSERT_TRUE(none.isReady());
    const CurrencyRows empty = FakeApi::await(std::move(none));
    EXPECT_FALSE(empty.source || empty.target || empty.base);

    // All stored: no request; the base row is the target row.
    CurrencyRows rows = FakeApi::await(CurrencyConvertor::loadCurrency(QStringLiteral("USD"),
        QStringLiteral("CNY"), QStringLiteral("CNY"), UserSession::app(), db.get()));
    EXPECT_EQ(rows.source->symbol, "USD");
    EXPECT_EQ(rows.target->symbol, "CNY");
    EXPECT_EQ(rows.base->symbol, "CNY");
    EXPECT_EQ(listRequests(), 0);

    // EUR is missing: the server's list fills it (and the base row of JPY stays missing).
    serveList({ currency(QStringLiteral("EUR"), 7.8), currency(QStringLiteral("USD"), 7.3) });
    // USD is in the table, but one missing row is enough to fetch the whole list.
    rows = FakeApi::await(CurrencyConvertor::loadCurrency(QStringLiteral("USD"),
        QStringLiteral("EUR"), QStringLiteral("JPY"), UserSession::app(), db.get()));
    EXPECT_EQ(listRequests(), 1);
    // The price is 7.3 and not the stored 7.1, so rows found before the fetch are read again from
    // the new list.
    EXPECT_DOUBLE_EQ(rows.source->baseprice, 7.3);
    EXPECT_DOUBLE_EQ(rows.target->baseprice, 7.8);
    EXPECT_FALSE(rows.base);

    // A failed fetch leaves what the table gave.
    refuseList();
    rows = FakeApi::await(CurrencyConvertor::loadCurrency(QStringLiteral("USD"),
        QStringLiteral("GBP"), QStringLiteral("CNY"), UserSession::app(), db.get()));
    // The 7.3 now comes from the table, where the previous fetch stored it. CNY was absent from
    // that list and its row is still there, so storing a list does not remove other rows.
    EXPECT_DOUBLE_EQ(rows.source->baseprice, 7.3);
    EXPECT_FALSE(rows.target);
    EXPECT_EQ(rows.base->symbol, "CNY");
}

// The dialog's rows are asked for the user signed in when it asked: after its pause the list is
// fetched for him only, and not at all once he has signed out or another user signed in.
TEST_F(CurrencyConvertorTest, TheDialogsRowsAreFetchedOnlyForTheUserWhoAsked)
{
    store({ currency(QStringLiteral("USD"), 7.1), currency(QStringLiteral("CNY"), 1) });
    serveList({ currency(QStringLiteral("EUR"), 7.8) });
    for (const FakeApi::SignInChange &change : FakeApi::signInChanges()) {
        SCOPED_TRACE(change.name);
        api.signIn();
        api.service.clearRequests();
        // A round in which the user stays signed in stores EUR. Left there, it would let the next
        // round find all its rows and send no request, whatever the change of user.
        db->execute("DELETE FROM currency3 WHERE symbol = 'EUR'");
        QCoro::Task<CurrencyRows> rows = CurrencyConvertor::loadCurrency(QStringLiteral("USD"),
            QStringLiteral("EUR"), QStringLiteral("CNY"), UserSession::app(), db.get());
        // The task has started but not finished, so the change falls between the question and the
        // fetch.
        change.meanwhile(api);
        const CurrencyRows read = FakeApi::await(std::move(rows));

        EXPECT_EQ(listRequests(), change.kept ? 1 : 0);
        // When nothing was sent the loop has nothing to check; the count above covers that case.
        for (const FakeService::Request &sent : api.service.requests())
            EXPECT_EQ(sent.field(QStringLiteral("uid")), QStringLiteral("u100"));
        // EUR can only come from the fetch, so it is present exactly when the list was asked for.
        EXPECT_EQ(read.target.has_value(), change.kept);
        EXPECT_EQ(read.source->symbol, "USD") << "the stored rows are read all the same";
    }
}
