/*
 * Checks when a presenter of debts or loans asks the server for its list, what an answer replaces
 * in the database, and how the summary is worked out. A fake service answers from the fixture's
 * `server` list, so a test fills that list, loads, then compares request counts, shown ids and
 * stored rows. Within a test the request count, stored rows and clock carry over from one load to
 * the next, so the order of the steps matters.
 */
#include "base/asset/debt_loan_home_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"

#include "asset_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// Amounts are signed: a debt of 500 with 200 left has money -200 and principal -500. The defaults
// give an open row that counts in the sums.
Asset homeDebt(
    qint64 id, int stype, double money, double principal, int status = 0, int incount = 1)
{
    Asset asset = debtLoan(id, stype, money, principal);
    asset.status = status;
    asset.incount = incount;
    return asset;
}

class DebtLoanHomePresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own fixture and so its own directory, which means it starts with
        // nothing stored.
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("home.db")), QString());
        api.signIn();
        // The handler reads `server` and `answerDelayMs` through `this`, so a test can change them
        // between loads.
        api.service.on(QStringLiteral("asset/listloan"), [this](const FakeService::Request &) {
            Json data = Json::object();
            data["list"] = Json::array();
            for (const Asset &asset : server)
                data["list"].push_back(asset.toJson(QStringLiteral("CNY")));
            return FakeService::Reply::ok(data).after(answerDelayMs);
        });
    }
    // A handler still running would read members of this fixture, so requests must end before it
    // is destroyed.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    int requests() { return api.service.requestCount(QStringLiteral("asset/listloan")); }
    // Loads and waits for the server's answer, if the load asked.
    void load(DebtLoanHomePresenter &presenter, bool byUser)
    {
        presenter.loadList(byUser);
        // A load that asked nothing passes at once. A timeout ends only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.isRefreshing(); }, 5000));
    }
    static QList<qint64> ids(const QList<Asset> &assets)
    {
        QList<qint64> out;
        for (const Asset &asset : assets)
            out << asset.assetId;
        return out;
    }

    FakeClock clock;
    FakeApi api;
    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed before the directory is removed.
    std::unique_ptr<Database> db;
    QList<Asset> server;
    int answerDelayMs = 0;
};

TEST_F(DebtLoanHomePresenterTest, TheServerIsAskedEveryTwoHoursOrWhenTheListIsEmpty)
{
    DebtLoanHomePresenter presenter(
        Asset::kSubTypeDebt, 0, QStringLiteral("u100"), UserSession::app(), db.get());
    server = { homeDebt(1, Asset::kSubTypeDebt, -10, -10) };
    load(presenter, false); // nothing stored: asks
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(ids(presenter.list.get()), QList<qint64> { 1 });

    load(presenter, false); // stored and fresh: the stored list only
    EXPECT_EQ(requests(), 1);
    load(presenter, true); // asked by the user
    EXPECT_EQ(requests(), 2);

    clock.advance(DebtLoanHomePresenter::kRefreshSpanMs);
    load(presenter, false); // exactly two hours: still fresh
    EXPECT_EQ(requests(), 2);
    // One millisecond past the span is enough to ask again.
    clock.advance(1);
    load(presenter, false);
    EXPECT_EQ(requests(), 3);

    // The server answers nothing: the next load asks again even within two hours.
    server.clear();
    // The list was refreshed just above, so only a load by the user fetches the empty answer.
    load(presenter, true);
    EXPECT_EQ(requests(), 4);
    EXPECT_TRUE(presenter.list.get().isEmpty());
    load(presenter, false);
    EXPECT_EQ(requests(), 5);
}

// A load of the stored list (an event) while the user's refresh waits for the server: the
// stored list shows at once, and the server's answer is still stored and shown when it comes.
TEST_F(DebtLoanHomePresenterTest, ALocalLoadLeavesARefreshUnderWayToFinish)
{
    DebtLoanHomePresenter presenter(
        Asset::kSubTypeDebt, 0, QStringLiteral("u100"), UserSession::app(), db.get());
    server = { homeDebt(1, Asset::kSubTypeDebt, -10, -10) };
    load(presenter, true); // stored and stamped: event loads now read the stored list only
    server << homeDebt(2, Asset::kSubTypeDebt, -20, -20); // added on another device
    answerDelayMs = 300;

    // Called directly because `load` would wait for the answer, and the next call must come before
    // it.
    presenter.loadList(true);
    EXPECT_TRUE(presenter.isRefreshing());
    presenter.loadList(false); // an event while the server is asked
    EXPECT_EQ(ids(presenter.list.get()), QList<qint64> { 1 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.isRefreshing(); }, 5000));
    EXPECT_EQ(requests(), 2);
    EXPECT_TRUE(presenter.loadState().get().isLoaded());
    EXPECT_EQ(ids(presenter.list.get()), (QList<qint64> { 1, 2 }));
    EXPECT_TRUE(AssetDao(db.get()).findById(2));
}

TEST_F(DebtLoanHomePresenterTest, ARefreshReplacesOnlyItsOwnKindAndStatus)
{
    // Only row 1 is an open debt, and the answer lacks it, so it alone is deleted.
    AssetDao(db.get()).saveAll(QList<Asset> { homeDebt(1, Asset::kSubTypeDebt, -10, -10),
        homeDebt(2, Asset::kSubTypeDebt, 0, -10, Asset::kStatusFinished),
        homeDebt(3, Asset::kSubTypeLoan, 10, 10), account(4, Asset::kTypeMoney, 50) });
    DebtLoanHomePresenter presenter(
        Asset::kSubTypeDebt, 0, QStringLiteral("u100"), UserSession::app(), db.get());
    server = { homeDebt(5, Asset::kSubTypeDebt, -20, -20) };
    load(presenter, true);
    EXPECT_EQ(ids(presenter.list.get()), QList<qint64> { 5 });
    AssetDao dao(db.get());
    EXPECT_FALSE(dao.findById(1));
    for (qint64 kept : { 2, 3, 4, 5 })
        EXPECT_TRUE(dao.findById(kept)) << kept;
}

TEST_F(DebtLoanHomePresenterTest, SummaryCountsEveryRowButSumsOnlyCountedOpenOnes)
{
    DebtLoanHomePresenter debts(
        Asset::kSubTypeDebt, 0, QStringLiteral("u100"), UserSession::app(), db.get());
    // Only row 1 is both open and counted: 200 left of 500 gives a share of (500 - 200) / 500 =
    // 0.6.
    debts.list.set({ homeDebt(1, Asset::kSubTypeDebt, -200, -500),
        homeDebt(2, Asset::kSubTypeDebt, -100, -100, 0, 0),
        homeDebt(3, Asset::kSubTypeDebt, -300, -300, Asset::kStatusFinished) });
    DebtLoanSummary summary = debts.summary();
    EXPECT_EQ(summary.left, 200);
    EXPECT_EQ(summary.total, 500);
    EXPECT_EQ(summary.count, 3);
    EXPECT_DOUBLE_EQ(summary.share, 0.6);

    DebtLoanHomePresenter loans(
        Asset::kSubTypeLoan, 0, QStringLiteral("u100"), UserSession::app(), db.get());
    loans.list.set({ homeDebt(4, Asset::kSubTypeLoan, 0, 0) });
    summary = loans.summary();
    EXPECT_EQ(summary.share, 0); // no principal
    // Negative zero compares equal to 0, so only the sign bit reveals it.
    EXPECT_FALSE(std::signbit(summary.left));
    loans.list.set({ homeDebt(5, Asset::kSubTypeLoan, -5, 10) }); // over-collected
    // Unlimited, the share would be (10 + 5) / 10 = 1.5.
    EXPECT_EQ(loans.summary().share, 1);
}

} // namespace
