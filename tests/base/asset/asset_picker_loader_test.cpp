// The account picker's loads: the local list of every status but debts, the server refresh
// (stored, stamped, joined by the stored hidden accounts: statuses 0 and 2 only), a refused
// answer, and the display mode remembered per user.

#include "base/asset/asset_picker_loader.h"

#include "base/asset/asset_visibility.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"

#include "asset_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// Writes -2 for the add entry and -1 for the no-account entry, so special entries show up in the
// same comparison as account ids.
QList<qint64> pickerIds(const QList<ChooseAssetItem> &items)
{
    QList<qint64> ids;
    for (const ChooseAssetItem &item : items)
        ids << (item.isAdd ? -2 : item.isNone ? -1 : item.asset->assetId);
    return ids;
}

// Runs the loader on a database and fake server of its own; declared last, the database is closed
// before its directory is removed.
class AssetPickerLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("picker.db")), QString());
        api.signIn();
    }

    void serve(const QList<Asset> &assets)
    {
        Json list = Json::array();
        for (const Asset &asset : assets)
            list.push_back(asset.toJson(QStringLiteral("CNY")));
        Json data = Json::object();
        data["list"] = list;
        // Answers without a delay and ignores the requested status, so tests check the `status`
        // field of the request separately.
        api.service.on(QStringLiteral("asset/list"),
            [data](const FakeService::Request &) { return FakeService::Reply::ok(data); });
    }

    // Stored: shown 1, hidden 2, finished 3, a debt 4.
    void storeSample()
    {
        Asset hidden = account(2, Asset::kTypeMoney, 1);
        hidden.status = Asset::kStatusHidden;
        Asset finished = account(3, Asset::kTypeMoney, 1);
        finished.status = Asset::kStatusFinished;
        // Saving again overwrites what an earlier round changed, which the loop further down needs
        // to get account 1 back as shown.
        AssetDao(db.get()).saveAll(QList<Asset> { account(1, Asset::kTypeMoney, 1), hidden,
            finished, debtLoan(4, Asset::kSubTypeDebt, -5) });
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetPickerLoaderTest, LocalListHoldsEveryStatusButDebtsAndTheRefreshOnlyShownAndHidden)
{
    // A fixed time makes the age of the stamp depend on `advance` alone.
    FakeClock clock(1700000000000);
    storeSample();
    // A status of -1 lifts the status filter, so hidden 2 and finished 3 can appear in the local
    // list; debt 4 stays out regardless.
    const AssetPickerLoader loader(
        db.get(), QStringLiteral("u100"), UserSession::app(), { .assetStatus = -1 });
    EXPECT_EQ(pickerIds(loader.loadLocal()), (QList<qint64> { 1, 2, 3 }));
    EXPECT_TRUE(AssetPickerLoader::needRefresh(3)); // never loaded

    // Account 1 comes back with a new balance to show that the answer is stored, and account 5 is
    // new.
    serve({ account(1, Asset::kTypeMoney, 50), account(5, Asset::kTypeMoney, 7) });
    const std::optional<QList<ChooseAssetItem>> remote = QCoro::waitFor(loader.loadRemote());
    ASSERT_TRUE(remote);
    // The server's 1 and 5 come first, then hidden 2 from the database. Finished 3 is absent
    // despite the filter of -1, so the refreshed list can be shorter than the local one.
    EXPECT_EQ(pickerIds(*remote), (QList<qint64> { 1, 5, 2 })); // no finished account
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("asset/list"))->field(QStringLiteral("status")),
        QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(1)->money, 50); // stored

    // Stamped: within 12 hours two entries or more are not refreshed, fewer always are.
    EXPECT_FALSE(AssetPickerLoader::needRefresh(2));
    EXPECT_TRUE(AssetPickerLoader::needRefresh(1));
    // Twelve hours are 12 * 3600 * 1000 = 43200000 ms; one more makes the stamp too old.
    clock.advance(43200001);
    EXPECT_TRUE(AssetPickerLoader::needRefresh(2));
}

TEST_F(AssetPickerLoaderTest, ARefusedAnswerGivesNoListAndNoStamp)
{
    FakeClock clock(1700000000000);
    storeSample();
    api.service.on(QStringLiteral("asset/list"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("busy"));
    });
    // Default filter this time: the local list at the end holds shown account 1 and leaves out
    // hidden 2 and finished 3.
    const AssetPickerLoader loader(db.get(), QStringLiteral("u100"), UserSession::app(), {});
    EXPECT_FALSE(QCoro::waitFor(loader.loadRemote()));
    // Five entries would be enough to rely on a stamp, so a refresh being due shows that the
    // refusal left none.
    EXPECT_TRUE(AssetPickerLoader::needRefresh(5));
    EXPECT_EQ(pickerIds(loader.loadLocal()), (QList<qint64> { 1 }));
}

// A refresh asked for before an account was hidden still shows it: in either order of the two
// answers it gives no list and no stamp, and the account stays hidden.
TEST_F(AssetPickerLoaderTest, ARefreshAskedBeforeAHidingWasConfirmedIsNotStored)
{
    FakeClock clock(1700000000000);
    serve({ account(1, Asset::kTypeMoney, 1) });
    api.service.on(QStringLiteral("asset/visible"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    for (const bool listFirst : { true, false }) {
        SCOPED_TRACE(listFirst ? "the list answered first" : "visible answered first");
        // Needed in both rounds: `toggle` reverses the current status, so starting from a hidden
        // account 1 would show it instead.
        storeSample();
        const AssetPickerLoader loader(db.get(), QStringLiteral("u100"), UserSession::app(), {});
        api.service.holdAnswers();
        // The task is kept and not awaited yet. The request already goes out at this point, which
        // lets the test hide the account while the refresh is pending.
        QCoro::Task<std::optional<QList<ChooseAssetItem>>> refresh = loader.loadRemote();
        ASSERT_TRUE(api.service.waitForHeld(1));
        // Reads the account fresh from the database, then sends the second request, whose answer
        // is held like the first.
        asset_visibility::toggle(
            db.get(), QStringLiteral("u100"), *AssetDao(db.get()).findById(1), nullptr);
        ASSERT_TRUE(api.service.waitForHeld(2));
        // Requests from now on are answered at once, while the two held answers are let go one
        // after the other in this round's order.
        api.service.holdAnswers(false);
        api.service.releaseHeldOf(
            listFirst ? QStringLiteral("asset/list") : QStringLiteral("asset/visible"));
        api.service.releaseHeld();
        // A task can only be moved, not copied. Waiting for it here runs the event loop until the
        // refresh has ended, with an empty result in both orders.
        EXPECT_FALSE(QCoro::waitFor(std::move(refresh)));
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_EQ(AssetDao(db.get()).findById(1)->status, Asset::kStatusHidden);
        // Five entries make the stamp decisive: a refresh still being due means the dropped answer
        // did not count as a load.
        EXPECT_TRUE(AssetPickerLoader::needRefresh(5));
    }
}

TEST_F(AssetPickerLoaderTest, DisplayModeIsRememberedPerUser)
{
    // An empty result means the user has never chosen a mode, which differs from having chosen
    // either one.
    EXPECT_FALSE(AssetPickerMode::stored());
    AssetPickerMode::store(AssetPickerMode::kGrid);
    EXPECT_EQ(AssetPickerMode::stored(), AssetPickerMode::kGrid);
    // Switching the user switches the remembered value: u200 starts with none although u100 has
    // just stored the grid.
    api.signIn(QStringLiteral("u200"));
    EXPECT_FALSE(AssetPickerMode::stored());
    AssetPickerMode::store(AssetPickerMode::kList);
    api.signIn(QStringLiteral("u100"));
    // The list mode stored for u200 in between has not overwritten the grid of u100.
    EXPECT_EQ(AssetPickerMode::stored(), AssetPickerMode::kGrid);
    // A stored value that is no mode counts as none.
    KV::saveUserInt(QStringLiteral("choose_asset_mode"), 7);
    // The 7 replaces the valid grid value, so the empty result comes from checking the number and
    // not from a missing entry.
    EXPECT_FALSE(AssetPickerMode::stored());
}

} // namespace
