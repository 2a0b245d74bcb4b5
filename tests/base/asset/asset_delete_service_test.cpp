// Deleting an account against the fake service: the server check (skipped for debts), its
// second warning, and the delete itself, which changes nothing here unless the server deleted,
// and on success stores the log line, cleans up and only then announces.

#include "base/asset/asset_delete_service.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"

#include "asset_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// Builds a synced bill of 10 whose links are set by the caller; -1 means no account in that role.
// The times are derived from the id, so bills with different ids never share one.
Bill linkedBill(qint64 id, int type, qint64 asset, qint64 from = -1, qint64 target = -1)
{
    Bill bill;
    bill.id = id;
    bill.userid = QStringLiteral("u100");
    bill.type = type;
    bill.money = 10;
    bill.status = Bill::kStatusSynced;
    bill.time = bill.createtime = bill.updatetime = 1700000000 + id;
    bill.assetid = asset;
    bill.fromid = from;
    bill.targetid = target;
    return bill;
}

// Gives each test a signed-in fake service and its own database file. Members are destroyed in
// reverse order of declaration, so the database is closed before its directory is removed; keep db
// declared after dir.
class AssetDeleteServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("delete.db")), QString());
        api.signIn();
    }
    // Waits here, while the fake service and the database still exist, so that no request outlives
    // them.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    void answerCheck(const FakeService::Reply &reply)
    {
        // The reply is captured by value because the handler runs later, after this function has
        // returned.
        api.service.on(QStringLiteral("asset/deletecheck"),
            [reply](const FakeService::Request &) { return reply; });
    }
    static Json counts(int plans, int tasks)
    {
        Json data = Json::object();
        data["installcount"] = plans;
        data["repeatcount"] = tasks;
        return data;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetDeleteServiceTest, TheCheckDecidesWhetherToAskAgainOrToStop)
{
    using Next = AssetDeleteService::Next;
    struct Case
    {
        const char *what;
        FakeService::Reply reply;
        Next next;
        QString message;
    };
    // The shared end of the three warnings. The messages are compared literally, including the
    // double spaces around the numbers.
    const QString closing = QStringLiteral("Deleting this asset will also terminate the associated "
                                           "installments or repeat tasks. Are you "
                                           "sure you want to continue?");
    // Missing counters are read as 0 and allow the deletion, but a successful reply with no data
    // at all stops it, just like a refusal: only an answer that was actually given may lead to a
    // delete.
    const Case cases[] = {
        { "2 plans, no tasks", FakeService::Reply::ok(counts(2, 0)), Next::Confirm,
            QStringLiteral("Detected  2  installments and ") + closing },
        { "no plans, 3 tasks", FakeService::Reply::ok(counts(0, 3)), Next::Confirm,
            QStringLiteral("Detected  3  repeat tasks under this asset. ") + closing },
        { "both", FakeService::Reply::ok(counts(1, 1)), Next::Confirm,
            QStringLiteral("Detected  1  installments and  1  repeat tasks under this asset. ")
                + closing },
        { "nothing bound", FakeService::Reply::ok(counts(0, 0)), Next::Delete, QString() },
        { "nothing bound, keys missing", FakeService::Reply::ok(Json::object()), Next::Delete,
            QString() },
        { "200 without data", FakeService::Reply::ok(Json()), Next::Stop, QString() },
        { "refused", FakeService::Reply::error(500, QStringLiteral("busy")), Next::Stop,
            QString() },
    };
    for (const Case &c : cases) {
        answerCheck(c.reply);
        // Forgets the requests of the previous case, so that the count of 1 below belongs to this
        // case alone.
        api.service.clearRequests();
        const AssetDeleteService::Check check = QCoro::waitFor(AssetDeleteService::deleteCheck(
            QStringLiteral("u100"), account(7, Asset::kTypeCredit, -50)));
        EXPECT_EQ(check.next, c.next) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
        // Asserted rather than expected, because the next check reads the last request and needs
        // one to exist.
        ASSERT_EQ(api.service.requestCount(QStringLiteral("asset/deletecheck")), 1) << c.what;
        EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/deletecheck"))
                      ->field(QStringLiteral("did")),
            QStringLiteral("7"));
    }

    // A debt or loan is not checked at all.
    api.service.clearRequests();
    // The refusing reply of the last case is still registered, so a check sent for the debt would
    // end in Stop; Delete shows that the service was not asked.
    const AssetDeleteService::Check debt = QCoro::waitFor(AssetDeleteService::deleteCheck(
        QStringLiteral("u100"), debtLoan(8, Asset::kSubTypeDebt, -100)));
    EXPECT_EQ(debt.next, Next::Delete);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/deletecheck")), 0);
}

TEST_F(AssetDeleteServiceTest, ARefusedDeleteChangesNothingAndASuccessCleansUpBeforeAnnouncing)
{
    Asset wallet = account(1, Asset::kTypeMoney, 88.5);
    wallet.name = QStringLiteral("Wallet");
    AssetDao(db.get()).insertOrReplace(wallet);
    AssetDao(db.get()).insertOrReplace(account(2, Asset::kTypeMoney, 10));
    // One bill for each outcome: an expense on the wallet, a transfer from account 2 into the
    // wallet, and an expense on account 2 that must not change at all.
    BillDao(db.get()).saveAll({ linkedBill(10, Bill::kTypeSpend, 1),
        linkedBill(11, Bill::kTypeTransfer, -1, 2, 1), linkedBill(12, Bill::kTypeSpend, 2) });
    EventRecorder events(
        { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete });

    // A refusal by the server and a broken connection must have the same result: false, with
    // account, bills and links intact, no log line and no event. The wallet therefore still exists
    // for the successful attempt below.
    for (const FakeService::Reply &refusal : { FakeService::Reply::error(500, QStringLiteral("no")),
             FakeService::Reply::cutConnection() }) {
        api.service.on(QStringLiteral("asset/delete"),
            [refusal](const FakeService::Request &) { return refusal; });
        EXPECT_FALSE(QCoro::waitFor(AssetDeleteService::deleteAsset(
            db.get(), UserSession::app(), QStringLiteral("u100"), wallet)));
        EXPECT_TRUE(AssetDao(db.get()).findById(1).has_value());
        EXPECT_TRUE(BillDao(db.get()).findById(11).has_value());
        EXPECT_EQ(BillDao(db.get()).findById(10)->assetid, 1);
        EXPECT_TRUE(UserLogDao(db.get()).listAll().empty());
        EXPECT_TRUE(events.names().isEmpty());
    }

    // Each event finds the clean-up done.
    QStringList seenWithAccount;
    // The recorder shows only the order of the events. This listener also looks into the database
    // at the moment each one arrives, which tells whether the wallet was removed before or after
    // the announcement.
    EventBus::Listener probe = EventBus::makeListener([&](const QVariant &) {
        seenWithAccount << (AssetDao(db.get()).findById(1) ? QStringLiteral("kept")
                                                           : QStringLiteral("gone"));
    });
    for (const QLatin1String name :
        { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete })
        EventBus::eventBus().addListener(name, probe);

    api.service.on(QStringLiteral("asset/delete"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    EXPECT_TRUE(QCoro::waitFor(AssetDeleteService::deleteAsset(
        db.get(), UserSession::app(), QStringLiteral("u100"), wallet)));
    // The probe refers to local variables of this test, so it must be off the shared event bus
    // before they go out of scope.
    for (const QLatin1String name :
        { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete })
        EventBus::eventBus().removeListener(name, probe);

    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/delete"))->field(QStringLiteral("did")),
        QStringLiteral("1"));
    EXPECT_EQ(events.names(),
        (QStringList { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete }));
    // The last event carries the deleted account itself, as its row can no longer be looked up by
    // then.
    EXPECT_EQ(events.events().back().payload.value<Asset>().assetId, 1);
    EXPECT_EQ(seenWithAccount, (QStringList { "gone", "gone", "gone" }));
    EXPECT_FALSE(AssetDao(db.get()).findById(1).has_value());
    EXPECT_FALSE(BillDao(db.get()).findById(11).has_value()); // the transfer went with it
    EXPECT_EQ(BillDao(db.get()).findById(10)->assetid, -1); // the expense stays, unlinked
    EXPECT_EQ(BillDao(db.get()).findById(12)->assetid, 2);
    const std::vector<UserLog> log = UserLogDao(db.get()).listAll();
    // Exactly one line: the two failed attempts before have logged nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].tag, QStringLiteral("AssetDelete"));
    EXPECT_EQ(log[0].message, QStringLiteral("name=Wallet;id=ass1;money=88.5"));
}

} // namespace
