/*
 * Checks the presenter behind the page that reorders accounts, using a database in a temporary
 * directory and a faked server. Each test stores accounts with a sort value, loads one kind into
 * the presenter, moves rows in memory and, in all but the first, saves. A save sends the ids in
 * screen order and writes the new positions to the table only once the server accepts. Results are
 * read from the presenter's observable fields, from the table and from the recorded events.
 */
#include "base/asset/asset_sort_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_names.h"

#include "asset_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

class AssetSortPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("sort.db")), QString());
        api.signIn();
    }
    // The wait ends before the members are destroyed, and a request that does not finish fails the
    // test.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Takes the account by value, so the sort set here does not reach the caller's copy.
    void store(Asset asset, int sort)
    {
        asset.sort = sort;
        AssetDao(db.get()).insertOrReplace(asset);
    }

    static QList<qint64> ids(const QList<Asset> &list)
    {
        QList<qint64> out;
        for (const Asset &a : list)
            out << a.assetId;
        return out;
    }

    // A save finishes asynchronously, so this runs the event loop until `saving` falls, for five
    // seconds at most. A failed ASSERT leaves only this helper; the calling test goes on.
    void saveAndWait(AssetSortPresenter &presenter)
    {
        presenter.save();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.saving.get(); }, 5000));
    }

    // Members are destroyed in reverse order, so the database is released before the directory
    // holding its file is removed.
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetSortPresenterTest, LoadsOneKindInItsOrderAndMovesAsTheViewReports)
{
    store(account(1, Asset::kTypeMoney, 0), 2);
    store(account(2, Asset::kTypeMoney, 0), 0);
    store(account(3, Asset::kTypeMoney, 0), 1);
    store(account(4, Asset::kTypeMoney, 0), 1); // newer than 3 at the same sort: before it
    store(account(5, Asset::kTypeMoney, 0), 3);
    store(account(6, Asset::kTypeRecharge, 0), 0); // another kind
    Asset hidden = account(7, Asset::kTypeMoney, 0);
    hidden.status = Asset::kStatusHidden;
    store(hidden, 0);

    AssetSortPresenter presenter(
        db.get(), QStringLiteral("u100"), UserSession::app(), Asset::kTypeMoney, -1, 0);
    presenter.load();
    // Sort ascending, then the higher id first: 2 at 0, then 4 and 3 at 1, 1 at 2, 5 at 3. Account
    // 6 is of another kind and 7 is hidden, so both are left out.
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 2, 4, 3, 1, 5 }));
    EXPECT_FALSE(presenter.changed.get());

    EXPECT_EQ(presenter.move(0, 4), 3); // dragged below the fourth row: reported as 4, lands at 3
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 4, 3, 1, 2, 5 }));
    EXPECT_TRUE(presenter.changed.get());
    // Moving up needs no correction: the rows before the target do not shift when the row is taken
    // out.
    EXPECT_EQ(presenter.move(4, 0), 0);
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 5, 4, 3, 1, 2 }));
    EXPECT_EQ(presenter.move(2, 2), 2);
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 5, 4, 3, 1, 2 }));
    EXPECT_EQ(presenter.move(9, 0), -1); // outside the list: nothing moves
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 5, 4, 3, 1, 2 }));
}

TEST_F(AssetSortPresenterTest, SavesOnTheServerFirstThenStoresAndAnnounces)
{
    // Sorts 1 to 3 differ from the positions 0 to 2 a save writes, so an untouched row can be told
    // from a saved one.
    for (qint64 id = 1; id <= 3; ++id)
        store(account(id, Asset::kTypeMoney, 0), int(id));
    api.service.on(QStringLiteral("asset/reorder"),
        [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    EventRecorder events({ kEventAssetRefreshLocal, kEventAssetRefreshDebtLocal });
    AssetSortPresenter presenter(
        db.get(), QStringLiteral("u100"), UserSession::app(), Asset::kTypeMoney, -1, 0);
    presenter.load();
    presenter.move(2, 0);

    saveAndWait(presenter); // refused: the new order stays on screen, unsaved
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 3, 1, 2 }));
    EXPECT_TRUE(presenter.changed.get());
    EXPECT_FALSE(presenter.saved.get());
    // Still the value stored at the start: a refused save must not reach the table.
    EXPECT_EQ(AssetDao(db.get()).findById(3)->sort, 3);
    EXPECT_TRUE(events.names().isEmpty());

    // Replaces the refusing handler. The same presenter then saves again without another move.
    api.service.on(QStringLiteral("asset/reorder"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    saveAndWait(presenter);
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/reorder"))->field(QStringLiteral("v")),
        QStringLiteral("[3,1,2]"));
    EXPECT_TRUE(presenter.saved.get());
    // The position in [3,1,2] becomes the sort: account 3 gets 0 and account 2 gets 2.
    EXPECT_EQ(AssetDao(db.get()).findById(3)->sort, 0);
    EXPECT_EQ(AssetDao(db.get()).findById(2)->sort, 2);
    EXPECT_EQ(events.names(), QStringList { kEventAssetRefreshLocal });
}

// Saving writes only the order: a balance changed in the table after the page loaded stays, and
// an account deleted meanwhile is not written back.
TEST_F(AssetSortPresenterTest, SavingKeepsWhatTheTableGotAfterTheLoad)
{
    for (qint64 id = 1; id <= 3; ++id)
        store(account(id, Asset::kTypeMoney, 100), int(id));
    api.service.on(QStringLiteral("asset/reorder"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    AssetSortPresenter presenter(
        db.get(), QStringLiteral("u100"), UserSession::app(), Asset::kTypeMoney, -1, 0);
    presenter.load();
    presenter.move(2, 0);

    // These writes bypass the presenter, whose loaded list still holds the old balance, the old
    // name and account 2.
    AssetDao dao(db.get());
    Asset refreshed = *dao.findById(1); // the server's list brought a new balance
    refreshed.money = 250;
    refreshed.name = QStringLiteral("renamed");
    dao.insertOrReplace(refreshed);
    dao.deleteById(2);
    saveAndWait(presenter);

    ASSERT_TRUE(presenter.saved.get());
    const std::optional<Asset> stored = dao.findById(1);
    EXPECT_DOUBLE_EQ(stored->money, 250);
    EXPECT_EQ(stored->name, QStringLiteral("renamed"));
    // Account 1 stands second in the saved order 3, 1, 2, so only its sort becomes 1.
    EXPECT_EQ(stored->sort, 1);
    EXPECT_EQ(dao.findById(3)->sort, 0);
    EXPECT_FALSE(dao.findById(2));
}

TEST_F(AssetSortPresenterTest, DebtsAnnounceTheirSubType)
{
    store(debtLoan(1, Asset::kSubTypeLoan, 10), 0);
    store(debtLoan(2, Asset::kSubTypeLoan, 10), 1);
    // A debt of the same type but another sub type, which the loan list must leave out.
    store(debtLoan(3, Asset::kSubTypeDebt, -10), 0);
    api.service.on(QStringLiteral("asset/reorder"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    EventRecorder events({ kEventAssetRefreshLocal, kEventAssetRefreshDebtLocal });
    AssetSortPresenter presenter(db.get(), QStringLiteral("u100"), UserSession::app(),
        Asset::kTypeDebtLoan, Asset::kSubTypeLoan, 0);
    presenter.load();
    EXPECT_EQ(ids(presenter.assets.get()), (QList<qint64> { 1, 2 }));
    presenter.move(1, 0);
    saveAndWait(presenter);
    // Only the debt event is raised, not the plain refresh, and its text carries a value after the
    // name.
    EXPECT_EQ(events.texts(), QStringList { QStringLiteral("asset.refresh_debt_local=52") });
}

} // namespace
