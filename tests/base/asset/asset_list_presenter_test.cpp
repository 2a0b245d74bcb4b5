/*
 * Exercises the account list from stored rows to screen totals against a fake server whose answers
 * can be delayed, refused or held back. A presenter first shows what the database holds, then a
 * forced refresh replaces the shown accounts and recomputes the total. Several tests are about
 * order: an answer can be overtaken by a newer request, by hiding an account or by the user
 * leaving, and must then change nothing. Requests finish on the event loop, so tests wait for the
 * load state or for open requests to end before they check results.
 */
#include "base/asset/asset_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/currency_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"

#include "asset_fixture.h"
#include "support/currency_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_app_state.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// Gives each test a signed-in user, a fake server and an empty database; the members are destroyed
// in reverse order, so the database closes before its directory goes.
class AssetListPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("assets.db")), QString());
        api.signIn();
    }

    // Answers "asset"/"list" with `assets`, after `ms`.
    void serve(const QList<Asset> &assets, int ms = 0)
    {
        Json list = Json::array();
        for (const Asset &asset : assets)
            list.push_back(asset.toJson(QStringLiteral("CNY")));
        Json data = Json::object();
        data["list"] = list;
        // The handler copies `data` because it runs after this helper has returned. Calling
        // `serve` again sets the answer for requests sent from then on; one already answered with
        // a delay keeps its old content.
        api.service.on(QStringLiteral("asset/list"), [data, ms](const FakeService::Request &) {
            return FakeService::Reply::ok(data).after(ms);
        });
    }

    // Follows the list's own order, so comparisons with it check sorting as well as membership.
    static QList<qint64> rowIds(const AssetStat &stat)
    {
        QList<qint64> ids;
        for (const Asset &asset : stat.assetList)
            ids << asset.assetId;
        return ids;
    }

    void waitIdle(AssetListPresenter &presenter)
    {
        // Runs the event loop for up to 5 seconds. A failed assertion here leaves this helper
        // only, and the calling test carries on to its own checks.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }, 5000));
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetListPresenterTest, SignedOutTheTabIsEmptyAndAsksNothing)
{
    AssetDao(db.get()).insertOrReplace(account(1, Asset::kTypeMoney, 100));
    // `SetUp` has signed u100 in and a row is stored for that user, yet the presenter is given no
    // user id. That missing id alone has to keep the tab empty and stop even a forced refresh.
    AssetListPresenter presenter(db.get(), UserSession::app(), std::nullopt);
    presenter.doRefresh(true);
    EXPECT_TRUE(presenter.stat().itemList.isEmpty());
    EXPECT_DOUBLE_EQ(presenter.stat().getLeft(), 0);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 0);
}

TEST_F(AssetListPresenterTest, ForcedRefreshReplacesTheShownAccountsAndKeepsRepaymentTimes)
{
    AssetDao dao(db.get());
    Asset storedCard = card(1, -100);
    storedCard.lastPayTime = 1700000000;
    Asset gone = account(2, Asset::kTypeMoney, 5);
    Asset hidden = account(3, Asset::kTypeMoney, 7);
    hidden.status = Asset::kStatusHidden;
    // The three rows differ in what the refresh must do with them: update account 1, delete
    // account 2, which the server no longer lists, and leave account 3 alone.
    dao.saveAll(QList<Asset> { storedCard, gone, hidden });

    // No repayment time is set on the fetched card, so the 1700000000 found after the refresh can
    // only come from the stored row.
    Asset fetchedCard = card(1, -300);
    serve({ fetchedCard, account(4, Asset::kTypeInvest, 50) });
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.doRefresh(true);
    // The stored list is on screen at once.
    EXPECT_EQ(rowIds(presenter.stat()), (QList<qint64> { 1, 2 }));
    waitIdle(presenter);

    EXPECT_EQ(rowIds(presenter.stat()), (QList<qint64> { 1, 4 }));
    // Account 4 adds 50 and the card's debt takes away 300, giving -250; the old -100 must no
    // longer count.
    EXPECT_DOUBLE_EQ(presenter.stat().getLeft(), 50 - 300);
    // The request asks for status 0, shown accounts only. An account missing from the answer is
    // thus proof of deletion for shown rows, but not for hidden ones such as account 3.
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("asset/list"))->field(QStringLiteral("status")),
        QStringLiteral("0"));
    // From here on this variable hides the fixture's `card` function inside the test, so further
    // cards have to be built above it.
    const std::optional<Asset> card = dao.findById(1);
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->money, -300);
    EXPECT_EQ(card->lastPayTime, 1700000000);
    EXPECT_FALSE(dao.findById(2)); // no longer on the server
    EXPECT_TRUE(dao.findById(3)); // hidden ones are kept
    // The rates the refresh asked for arrive while the presenter lives.
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
}

TEST_F(AssetListPresenterTest, RefusedAnswerKeepsTheLocalList)
{
    AssetDao(db.get()).insertOrReplace(account(1, Asset::kTypeMoney, 100));
    api.service.on(QStringLiteral("asset/list"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("busy"));
    });
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.doRefresh(true);
    // A refusal must end the loading state too; otherwise this wait would time out.
    waitIdle(presenter);
    EXPECT_EQ(rowIds(presenter.stat()), QList<qint64> { 1 });
    EXPECT_TRUE(AssetDao(db.get()).findById(1));
    EXPECT_TRUE(presenter.loadState().get().hasFailed());
}

TEST_F(AssetListPresenterTest, AnOlderSlowerAnswerNeverReplacesANewerList)
{
    // The first answer is due after about 400 ms, the second is asked for at about 50 ms and comes
    // without delay.
    serve({ account(1, Asset::kTypeMoney, 1) }, 400);
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.doRefresh(true);
    // Lets the first request go out and meet the slow handler before `serve` replaces it.
    QTest::qWait(50);
    serve({ account(2, Asset::kTypeMoney, 2) });
    presenter.doRefresh(true);
    waitIdle(presenter);
    // Waiting 600 ms more passes the 400 ms mark with room to spare, so the late answer has really
    // arrived when the list is checked.
    QTest::qWait(600); // the first answer arrives late
    EXPECT_EQ(rowIds(presenter.stat()), QList<qint64> { 2 });
}

// Folding a group rebuilds nothing: the rates asked for the list shown still reach it.
TEST_F(AssetListPresenterTest, RatesAnsweredAfterAFoldStillReachTheList)
{
    using currency_fixture::currency;
    // Stored rates give 10 USD * 7 + 5 CNY = 75. The server answers 7.2 after 100 ms, which makes
    // 72 + 5 = 77.
    CurrencyDao(db.get()).saveAll(
        QList<Currency> { currency(QStringLiteral("CNY"), 1), currency(QStringLiteral("USD"), 7) });
    Asset dollars = account(1, Asset::kTypeMoney, 10);
    dollars.currency = QStringLiteral("USD");
    AssetDao(db.get()).saveAll(QList<Asset> { dollars, account(2, Asset::kTypeMoney, 5) });
    const Json rates = currency_fixture::listData(
        { currency(QStringLiteral("CNY"), 1), currency(QStringLiteral("USD"), 7.2) });
    api.service.on(QStringLiteral("currency/listv2"),
        [rates](const FakeService::Request &) { return FakeService::Reply::ok(rates).after(100); });
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.refreshLocal();
    EXPECT_DOUBLE_EQ(presenter.stat().getLeft(), 70 + 5); // the stored rate at once
    // Folding happens while the rates are still on their way; were it treated as a new list, the
    // answer would be dropped and the total would stay at 75.
    presenter.toggleGroup(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.stat().getLeft() != 75; }, 5000));
    EXPECT_DOUBLE_EQ(presenter.stat().getLeft(), 72 + 5);

    // A rebuilt list drops the rates asked for the earlier one.
    api.service.on(QStringLiteral("currency/listv2"), [](const FakeService::Request &) {
        return FakeService::Reply::ok(
            currency_fixture::listData(
                { currency(QStringLiteral("CNY"), 1), currency(QStringLiteral("USD"), 9) }))
            .after(100);
    });
    // Removed so that the next `refreshLocal` can ask for rates again; without a new request there
    // would be no late answer to drop.
    KV::removeUser(QStringLiteral("currency_list_refresh"));
    presenter.refreshLocal();
    // Stored between the two refreshes so that the second one builds a different list while the
    // rates for the first are still pending.
    AssetDao(db.get()).insertOrReplace(account(3, Asset::kTypeMoney, 1));
    presenter.refreshLocal();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    // The rebuilt list counts with the stored 7.2: 72 + 5 + 1 = 78. Had the late rate of 9 been
    // applied, the total would be 90 + 5 + 1 = 96.
    EXPECT_DOUBLE_EQ(presenter.stat().getLeft(), 72 + 5 + 1);
}

TEST_F(AssetListPresenterTest, HidingStoresTheAccountAnnouncesItAndTellsTheServer)
{
    api.service.on(QStringLiteral("asset/visible"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    AssetDao(db.get()).insertOrReplace(account(1, Asset::kTypeMoney, 100));
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.refreshLocal();
    // Starts recording after the first read, so the count covers what `hideAsset` sends.
    EventRecorder events({ kEventAssetRefreshLocal });
    AssetDao(db.get()).insertOrReplace(
        account(1, Asset::kTypeMoney, 250)); // after the list was read

    // The list still holds the copy with 100 while the database has 250. Writing that whole copy
    // back would undo the newer balance, hence the check on `money` below.
    presenter.hideAsset(presenter.stat().assetList[0]);

    // No waiting before these checks: the status is stored and the event sent within the call
    // itself, ahead of the server's answer.
    EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusHidden);
    EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(1)->money, 250); // only the status is written
    EXPECT_EQ(events.count(kEventAssetRefreshLocal), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("asset/visible")) == 1; }, 5000));
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("asset/visible"))->field(QStringLiteral("did")),
        QStringLiteral("1"));
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
}

// A refresh asked for before an account was hidden answers with the account still shown: in
// either order of the two answers it is not stored, and the account stays hidden here.
TEST_F(AssetListPresenterTest, ARefreshUnderWayWhenAnAccountIsHiddenIsNotStored)
{
    api.service.on(QStringLiteral("asset/visible"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    serve({ account(1, Asset::kTypeMoney, 100), account(2, Asset::kTypeMoney, 5) });
    for (const bool listFirst : { true, false }) {
        SCOPED_TRACE(listFirst ? "the list answered first" : "visible answered first");
        // Puts account 1 back to shown, since the first round leaves it hidden and the second
        // needs it at the head of the list again.
        AssetDao(db.get()).savePreviewList(
            QStringLiteral("u100"), { account(1, Asset::kTypeMoney, 100) }, Asset::kStatusShown);
        AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
        // Holding both answers makes the order of arrival a choice of the test instead of a matter
        // of timing.
        api.service.holdAnswers();
        presenter.doRefresh(true, true); // pull-to-refresh
        // The list request must have reached the server before the account is hidden; otherwise it
        // would not be a refresh asked for earlier.
        ASSERT_TRUE(api.service.waitForHeld(1));
        presenter.hideAsset(presenter.stat().assetList[0]);
        ASSERT_TRUE(api.service.waitForHeld(2));
        // Ends the holding for new requests, so later ones are answered directly; the two held
        // answers still wait for their release.
        api.service.holdAnswers(false);
        // Releases the answer chosen for this round first; the call after it lets the other one
        // go.
        api.service.releaseHeldOf(
            listFirst ? QStringLiteral("asset/list") : QStringLiteral("asset/visible"));
        api.service.releaseHeld();
        waitIdle(presenter);
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusHidden);
        EXPECT_FALSE(AssetDao(db.get()).findById(2)); // nothing of that answer stored
    }
}

TEST_F(AssetListPresenterTest, BackAfterAnHourAwayRefreshesFromTheServer)
{
    FakeClock clock;
    FakeAppState app;
    serve({});
    AssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    // Without this call the presenter is not told about leaving and coming back.
    presenter.followWindow();
    app.leave();
    // An absence of exactly the limit is not enough; the second one, a millisecond longer,
    // triggers the one request expected at the end.
    clock.advance(AssetListPresenter::kResumeRefreshMs);
    app.comeBack();
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 0);
    app.leave();
    clock.advance(AssetListPresenter::kResumeRefreshMs + 1);
    app.comeBack();
    waitIdle(presenter);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 1);
}

// The list is asked for through the session the presenter was given: when that session's user
// has left before the answer comes, nothing of it is stored or shown, whoever else is signed in
// to the application (here still the same user).
TEST_F(AssetListPresenterTest, AnAnswerAfterTheGivenSessionsUserLeftIsDropped)
{
    User user;
    user.id = QStringLiteral("u100");
    // A session of its own, apart from the application's, where u100 stays signed in throughout.
    // That way the test can tell which of the two the presenter consults.
    FixedUserSession session(user, Book());
    serve({ account(9, Asset::kTypeMoney, 1) }, 200);
    AssetListPresenter presenter(db.get(), session, QStringLiteral("u100"));
    presenter.doRefresh(true, true);
    // Happens within the 200 ms before the answer. Loading still has to end, or `waitIdle` would
    // fail, although the answer is thrown away.
    session.setUser(std::nullopt);
    waitIdle(presenter);
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_FALSE(AssetDao(db.get()).findById(9));
    EXPECT_FALSE(rowIds(presenter.stat()).contains(9));
}

} // namespace
