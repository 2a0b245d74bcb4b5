// Saving installment plans against the fake service: nothing is stored unless the server agreed,
// then the plan, its bills and the events in their order; and the fake's other answers.

#include "base/cycle/installment_service.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_installment_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A synced bill as the server would send it; its pack id ties it to a plan, and listByPackId()
// finds it by that id after the save.
Bill periodBill(qint64 id, qint64 packId)
{
    Bill bill;
    bill.id = id;
    bill.userid = QStringLiteral("u100");
    bill.money = 500;
    bill.status = Bill::kStatusSynced;
    // The id doubles as an offset in seconds, so bills 1 and 2 get different times while the three
    // times of one bill stay equal.
    bill.time = bill.createtime = bill.updatetime = 1715738400 + id;
    bill.packId = packId;
    return bill;
}

// The plan that each test here saves. It must build the same values on each call, because the
// first test compares the body sent with the JSON of a second, freshly built plan.
Installment phonePlan()
{
    Installment plan = Installment::newInstance();
    plan.name = QStringLiteral("Phone");
    plan.assetid = 403;
    plan.totalMoney = 6000;
    plan.totalFee = 120;
    plan.totalCount = 12;
    plan.count = 2;
    plan.startInSec = 1710000000;
    plan.data->remark = QStringLiteral("Phone");
    return plan;
}

// Members are built in the order written and destroyed in reverse, and several depend on that: the
// installment area needs the service inside api, and the database has to close before the
// temporary directory holding its file goes.
class InstallmentServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("plans.db")), QString());
        api.signIn();
    }
    // Waits for requests under way while the database and the recorder still exist; members are
    // destroyed only after TearDown().
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Reads the table anew on each call, so a listener that calls it during an event sees what is
    // stored at that moment.
    std::vector<Installment> storedPlans() { return InstallmentDao(db.get()).listAll(); }

    FakeApi api;
    FakeInstallmentService area { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // Records only the three events listed; an event under another name would not show in names().
    EventRecorder events { { kEventAssetRefreshForce, kEventBillMainRefreshLocal,
        kEventInstallRefreshLoc } };
};

} // namespace

TEST_F(InstallmentServiceTest, ASaveWithBillsStoresPlanAndBillsThenAnnouncesInOrder)
{
    // Both bills carry pack id 6000, the id the fake gives the plan saved here, so that plan and
    // bills belong together once stored.
    area.nextBills = { periodBill(1, 6000).toJson(), periodBill(2, 6000).toJson() };
    // Each event finds the answer already stored.
    std::vector<std::pair<std::size_t, qsizetype>> seen;
    // Runs while the event is being sent and notes how many plans and bills the database holds
    // then. Announcing before storing would give smaller numbers than the expected pair of 1 plan
    // and 2 bills.
    EventBus::Listener check = EventBus::makeListener([&](const QVariant &) {
        seen.emplace_back(
            storedPlans().size(), BillDao(db.get()).listByPackId("u100", 6000).size());
    });
    EventBus::eventBus().addListener(kEventInstallRefreshLoc, check);
    const std::optional<Installment> saved = FakeApi::await(
        InstallmentService::submit(UserSession::app(), db.get(), "u100", phonePlan()));
    // The listener refers to the local list `seen`, so it leaves the bus before the test's locals
    // go; the bus is shared and outlives the test.
    EventBus::eventBus().removeListener(kEventInstallRefreshLoc, check);
    ASSERT_TRUE(saved);
    // phonePlan() sets neither id; both are read from the server's answer.
    EXPECT_EQ(saved->dataId, 6000);
    EXPECT_EQ(saved->packId, 6000);

    // The server's loose answer (amounts and data as texts) is stored.
    const std::vector<Installment> stored = storedPlans();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0].totalMoney, 6000);
    EXPECT_DOUBLE_EQ(stored[0].money, 6000);
    EXPECT_EQ(stored[0].count, 2);
    EXPECT_EQ(stored[0].data->remark, QStringLiteral("Phone"));
    // The recorder keeps the order of the events, so the same three in another order would fail.
    EXPECT_EQ(events.names(),
        (QStringList { "asset.refresh_force", "bill.main_refresh_local", "install_refresh_loc" }));
    // Exactly one pair: the event came once, with one plan and two bills already in the tables.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, qsizetype>> { { 1u, 2 } }));

    // The body is the plan's JSON form as the server reads it.
    const auto request = api.service.lastRequest(QStringLiteral("installment/submit"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field(QStringLiteral("uid")), QStringLiteral("u100"));
    // Compares the texts, not parsed values, so a changed key order or number format fails too.
    EXPECT_EQ(request->field(QStringLiteral("v")).toStdString(), phonePlan().toJson().dump());
}

TEST_F(InstallmentServiceTest, ASaveAnsweredWithoutThePlanStoresTheBillsAndAsksTheServerNextTime)
{
    // Sets the refresh stamp first. Otherwise its absence at the end would hold even if the save
    // had never touched it.
    recordExpire(kInstallmentRefTimeKey);
    area.answerWithoutPlan = true;
    area.nextBills = { periodBill(1, 6000).toJson() };
    const std::optional<Installment> saved = FakeApi::await(
        InstallmentService::submit(UserSession::app(), db.get(), "u100", phonePlan()));
    ASSERT_TRUE(saved);
    // The save still counts as done: a plan comes back, only without the id that the answer did
    // not give.
    EXPECT_FALSE(saved->dataId.has_value());
    EXPECT_TRUE(storedPlans().empty());
    EXPECT_EQ(BillDao(db.get()).listByPackId("u100", 6000).size(), 1);
    // With the stamp gone the next look at the plans cannot take the local list for fresh, which
    // matters as the new plan is not in it.
    EXPECT_FALSE(KV::getUserInt(kInstallmentRefTimeKey));
    EXPECT_EQ(events.names(),
        (QStringList { "asset.refresh_force", "bill.main_refresh_local", "install_refresh_loc" }));
}

// A refusal leaves both tables and listeners alone: the only trace is the server's message shown
// as a toast.
TEST_F(InstallmentServiceTest, ARefusedSaveChangesNothing)
{
    area.failWith(QStringLiteral("installment/submit"), 500, QStringLiteral("Busy"));
    EXPECT_FALSE(FakeApi::await(
        InstallmentService::submit(UserSession::app(), db.get(), "u100", phonePlan())));
    EXPECT_TRUE(storedPlans().empty());
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Busy" });
}

// After the save this test calls the API directly, so it checks the fake's own answers and state
// and not what the app stores.
TEST_F(InstallmentServiceTest, TheFakeServerKeepsSettingsPrepaymentsAndDeletions)
{
    ASSERT_TRUE(FakeApi::await(
        InstallmentService::submit(UserSession::app(), db.get(), "u100", phonePlan())));

    // The two flags are separate: false turns the principal's count off (inCount 0) while true
    // keeps the fee's on.
    const auto configured = FakeApi::await(InstallmentAPI::config("u100", 6000, false, true));
    ASSERT_TRUE(configured.isSuccess() && configured.data && configured.data->install);
    EXPECT_EQ(configured.data->install->inCount, 0);
    EXPECT_TRUE(configured.data->install->isFeeInCount());

    // Prepaying ends the plan: status -1, no money left, and the time sent kept as data->prepay.
    const auto prepaid = FakeApi::await(InstallmentAPI::prepayment("u100",
        FakeService::Json { { "dataid", 6000 }, { "time", 1720000000 }, { "money", 6000 } }));
    ASSERT_TRUE(prepaid.isSuccess() && prepaid.data && prepaid.data->install);
    EXPECT_EQ(prepaid.data->install->status, -1);
    EXPECT_DOUBLE_EQ(prepaid.data->install->money, 0);
    EXPECT_EQ(prepaid.data->install->data->prepay, 1720000000);
    // A finished plan cannot be prepaid again.
    EXPECT_FALSE(FakeApi::await(
        InstallmentAPI::prepayment("u100", FakeService::Json { { "dataid", 6000 }, { "time", 1 } }))
                     .isSuccess());

    // Another user's plan is not touched.
    EXPECT_FALSE(FakeApi::await(InstallmentAPI::deleteInstallment("u999", 6000)).isSuccess());
    // Deleting as the owner comes last, since the refusal for the other user means something only
    // while plan 6000 still exists.
    EXPECT_TRUE(FakeApi::await(InstallmentAPI::deleteInstallment("u100", 6000)).isSuccess());
    EXPECT_TRUE(area.plans.isEmpty());
}
