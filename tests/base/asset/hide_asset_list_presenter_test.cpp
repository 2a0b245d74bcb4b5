#include "base/asset/hide_asset_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/kv/refresh_stamp.h"

#include "asset_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

class HideAssetListPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("hidden.db")), QString());
        api.signIn();
    }
    // The requests a test set off end before the next test does.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    void serve(const QList<Asset> &assets)
    {
        Json list = Json::array();
        for (const Asset &asset : assets)
            list.push_back(asset.toJson(QStringLiteral("CNY")));
        Json data = Json::object();
        data["list"] = list;
        api.service.on(QStringLiteral("asset/list"),
            [data](const FakeService::Request &) { return FakeService::Reply::ok(data); });
    }

    static Asset hidden(qint64 id)
    {
        Asset asset = account(id, Asset::kTypeMoney, 10);
        asset.status = Asset::kStatusHidden;
        return asset;
    }

    static QList<qint64> ids(const AssetStat &stat)
    {
        QList<qint64> list;
        for (const Asset &asset : stat.assetList)
            list << asset.assetId;
        return list;
    }

    void refresh(HideAssetListPresenter &presenter, bool force)
    {
        presenter.doRefresh(force);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }, 5000));
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(HideAssetListPresenterTest, AsksTheServerOnlyWhenForcedStaleOrEmpty)
{
    FakeClock clock;
    AssetDao(db.get()).insertOrReplace(hidden(1));
    AssetDao(db.get()).insertOrReplace(account(5, Asset::kTypeMoney, 3)); // shown: no row
    serve({ hidden(2) });
    HideAssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));

    struct Case
    {
        const char *what;
        qint64 stampAgeMs; // -1: none
        bool force;
        bool asks;
    };
    const Case cases[] = {
        { "refreshed 3 h ago", 3 * 3600000LL, false, false },
        { "refreshed 13 h ago", 13 * 3600000LL, false, true },
        { "never refreshed", -1, false, true },
        { "forced", 3 * 3600000LL, true, true },
    };
    for (const Case &c : cases) {
        api.service.clearRequests();
        AssetDao(db.get()).savePreviewList(
            QStringLiteral("u100"), { hidden(1) }, Asset::kStatusHidden);
        if (c.stampAgeMs >= 0) {
            const qint64 now = clock.wallMs();
            clock.setWall(now - c.stampAgeMs);
            recordExpire(HideAssetListPresenter::refreshKey());
            clock.setWall(now);
        } else {
            recordExpire(HideAssetListPresenter::refreshKey());
            clock.advance(HideAssetListPresenter::kRefreshSpanMs * 10);
        }
        refresh(presenter, c.force);
        EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), c.asks ? 1 : 0) << c.what;
        EXPECT_EQ(ids(presenter.stat()), c.asks ? QList<qint64> { 2 } : QList<qint64> { 1 })
            << c.what;
        if (c.asks) { // the answer replaced the stored hidden accounts and renewed the stamp
            EXPECT_FALSE(isExpired(HideAssetListPresenter::refreshKey(), 1000)) << c.what;
            EXPECT_EQ(AssetDao(db.get())
                          .listAllAssets(QStringLiteral("u100"), Asset::kStatusHidden)
                          .size(),
                1);
            EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/list"))
                          ->field(QStringLiteral("status")),
                QStringLiteral("2"));
        }
    }

    // Nothing hidden anywhere: every opening asks, even with a fresh stamp.
    AssetDao(db.get()).savePreviewList(QStringLiteral("u100"), {}, Asset::kStatusHidden);
    serve({});
    recordExpire(HideAssetListPresenter::refreshKey());
    api.service.clearRequests();
    refresh(presenter, false);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 1);
    EXPECT_FALSE(presenter.hasRows());
}

TEST_F(HideAssetListPresenterTest, RefusedAnswerKeepsTheStoredListAndTheStaleStamp)
{
    AssetDao(db.get()).insertOrReplace(hidden(1));
    api.service.on(QStringLiteral("asset/list"),
        [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    HideAssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    refresh(presenter, false);
    EXPECT_EQ(ids(presenter.stat()), QList<qint64> { 1 });
    EXPECT_TRUE(
        isExpired(HideAssetListPresenter::refreshKey(), HideAssetListPresenter::kRefreshSpanMs));
}

TEST_F(HideAssetListPresenterTest, ShowingAgainStoresAnnouncesAndTellsTheServer)
{
    Asset stored = hidden(1);
    stored.money = 250; // the table moved on from the page's copy
    AssetDao(db.get()).insertOrReplace(stored);
    api.service.on(QStringLiteral("asset/visible"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    EventRecorder events({ kEventAssetRefreshLocal });
    HideAssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
    presenter.showAgain(hidden(1));
    EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusShown);
    EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(1)->money, 250); // only the status is written
    EXPECT_EQ(events.count(kEventAssetRefreshLocal), 1);
    ASSERT_TRUE(api.service.waitForRequests(1));
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("asset/visible"))->field(QStringLiteral("did")),
        QStringLiteral("1"));
}

// "Cancel Hide" on the last hidden account: the emptied page asks the service for hidden
// accounts before "visible" reaches it, so the list answers with the account still hidden.
// Whichever of the two answers comes first, that list is not stored: the account stays shown
// here, no stamp is recorded, and the next refresh finds the service and the device agreeing.
TEST_F(HideAssetListPresenterTest, AListAskedBeforeShowingAgainWasConfirmedIsNotStored)
{
    FakeClock clock;
    for (const bool listFirst : { true, false }) {
        SCOPED_TRACE(listFirst ? "the list answered first" : "visible answered first");
        // The service's accounts by id with their status: "list" answers those of the asked
        // status, "visible" turns one over.
        QHash<qint64, int> onServer { { 1, Asset::kStatusHidden } };
        api.service.on(QStringLiteral("asset/list"), [&onServer](const FakeService::Request &r) {
            Json list = Json::array();
            for (auto it = onServer.cbegin(); it != onServer.cend(); ++it) {
                if (it.value() == r.field(QStringLiteral("status")).toInt()) {
                    Asset asset = hidden(it.key());
                    asset.status = it.value();
                    list.push_back(asset.toJson(QStringLiteral("CNY")));
                }
            }
            return FakeService::Reply::ok(Json { { "list", list } });
        });
        api.service.on(QStringLiteral("asset/visible"), [&onServer](const FakeService::Request &r) {
            int &status = onServer[r.field(QStringLiteral("did")).toLongLong()];
            status = status == Asset::kStatusHidden ? Asset::kStatusShown : Asset::kStatusHidden;
            return FakeService::Reply::ok(Json());
        });
        AssetDao(db.get()).insertOrReplace(hidden(1));
        const qint64 now = clock.wallMs();
        clock.setWall(now - 3 * 3600000LL);
        recordExpire(HideAssetListPresenter::refreshKey()); // 3 hours old: not asked at opening
        clock.setWall(now);

        HideAssetListPresenter presenter(db.get(), UserSession::app(), QStringLiteral("u100"));
        // The page refreshes itself on "asset.refresh_local".
        const EventBus::Listener listener = EventBus::makeListener(
            [&presenter](const QVariant &) { presenter.doRefresh(false); });
        EventBus::eventBus().addListener(kEventAssetRefreshLocal, listener, &presenter);
        refresh(presenter, false);
        ASSERT_EQ(ids(presenter.stat()), QList<qint64> { 1 });

        api.service.clearRequests();
        api.service.holdAnswers();
        presenter.showAgain(hidden(1));
        ASSERT_TRUE(api.service.waitForHeld(2));
        EXPECT_EQ(api.service.heldPaths(),
            (QStringList { QStringLiteral("asset/list"), QStringLiteral("asset/visible") }));
        api.service.holdAnswers(false);
        api.service.releaseHeldOf(
            listFirst ? QStringLiteral("asset/list") : QStringLiteral("asset/visible"));
        api.service.releaseHeld();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }, 5000));
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());

        EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusShown);
        EXPECT_FALSE(presenter.hasRows());
        EXPECT_TRUE(isExpired(HideAssetListPresenter::refreshKey(), 3600000));
        EXPECT_EQ(onServer.value(1), Asset::kStatusShown);

        // Once confirmed, the next list is stored again: the service hides nothing any more.
        refresh(presenter, false);
        EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusShown);
        EXPECT_FALSE(isExpired(HideAssetListPresenter::refreshKey(), 3600000));
        EventBus::eventBus().removeListener(kEventAssetRefreshLocal, listener);
    }
}

// The hidden list is asked for through the session the presenter was given: when that session's
// user has left before the answer comes, nothing of it is stored or shown and no stamp is
// recorded, whoever else is signed in to the application (here still the same user).
TEST_F(HideAssetListPresenterTest, AnAnswerAfterTheGivenSessionsUserLeftIsDropped)
{
    User user;
    user.id = QStringLiteral("u100");
    FixedUserSession session(user, Book());
    Json data = Json::object();
    data["list"] = Json::array({ hidden(9).toJson(QStringLiteral("CNY")) });
    api.service.on(QStringLiteral("asset/list"),
        [data](const FakeService::Request &) { return FakeService::Reply::ok(data).after(200); });
    HideAssetListPresenter presenter(db.get(), session, QStringLiteral("u100"));
    presenter.doRefresh(true);
    session.setUser(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }, 5000));
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_FALSE(AssetDao(db.get()).findById(9));
    EXPECT_FALSE(ids(presenter.stat()).contains(9));
    EXPECT_TRUE(isExpired(HideAssetListPresenter::refreshKey(), 1000));
}

} // namespace
