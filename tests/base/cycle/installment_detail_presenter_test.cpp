// The installment detail page's logic against a fake server area: the recorded bills, the debt
// settings sent and stored, the deletion that keeps the bills, the pre-payment gate.

#include "base/cycle/installment_detail_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_names.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The plan each test starts from: running (status 1), counted in the debt (inCount 1), its bills
// tied to it by pack id 9041. Tests change a copy and store or pass that, so ids 41 and 9041 must
// match the ones they look up.
Installment detailPlan()
{
    Installment plan;
    plan.dataId = 41;
    plan.name = QStringLiteral("Phone");
    plan.userid = QStringLiteral("u100");
    plan.assetid = 7;
    plan.totalCount = 12;
    plan.count = 3;
    plan.totalMoney = 1200;
    plan.money = 900;
    plan.status = 1;
    plan.packId = 9041;
    plan.inCount = 1;
    // Details that are present but empty: tests write through plan.data without a check, and an
    // unset feeincount is what makes interestInDebt start as false.
    plan.data = InstallmentData();
    return plan;
}

// A bill of u100 in the given pack. The id is added to the time, so a higher id is a newer bill:
// bill 2 is one second later than bill 1, which the order check relies on.
Bill packBill(qint64 id, qint64 pack, int status = Bill::kStatusSynced)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u100");
    b.money = 100;
    b.status = status;
    b.time = b.createtime = b.updatetime = 1715738400 + id;
    b.packId = pack;
    return b;
}

// Members are destroyed in reverse order, so the database closes before its temporary directory is
// removed, and the fake server goes last.
class InstallmentDetailPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("detail.db")), QString());
        api.signIn();
        InstallmentDao(db.get()).insertOrReplace(detailPlan());
        // Only bills 1 and 2 count for the plan: 3 is marked deleted and 4 belongs to pack 5. That
        // is where the 2 in the header and after the deletion comes from.
        BillDao(db.get()).saveAll(QList<Bill> { packBill(1, 9041), packBill(2, 9041),
            packBill(3, 9041, Bill::kStatusDeleted), packBill(4, 5) });
    }
    // Runs while the database and the fake server still exist, so a request left running fails the
    // test here instead of outliving what it uses.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    EventRecorder events { { kEventInstallRefreshLoc } };
};

} // namespace

TEST_F(InstallmentDetailPresenterTest, BillsOfThePlanUnderOneHeaderAndReloadedWithANewerPlan)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    InstallmentDetailPresenter presenter(
        detailPlan(), [] { return QStringLiteral("u100"); }, UserSession::app(), db.get());
    // Null means not loaded yet, which differs from the empty list a plan without bills gets.
    EXPECT_FALSE(presenter.bills.get());
    presenter.loadBills();
    ASSERT_TRUE(presenter.bills.get());
    ASSERT_EQ(presenter.bills.get()->groups().size(), 1u);
    EXPECT_EQ(presenter.bills.get()->groups()[0]->getTitle(), "Billing Record (2 txns)");
    EXPECT_EQ(presenter.bills.get()->bills()[0].id, 2); // newest first

    // A pre-payment's copy replaces the plan, the working values stay as switched.
    presenter.inDebt = false;
    Installment prepaid = detailPlan();
    prepaid.status = -1;
    // Stored before takePlan, which reads the bills again by itself: the count goes from 2 to 3
    // with no second loadBills.
    BillDao(db.get()).saveAll(QList<Bill> { packBill(5, 9041) });
    presenter.takePlan(prepaid);
    EXPECT_EQ(presenter.plan.get().status, -1);
    EXPECT_FALSE(presenter.inDebt);
    EXPECT_EQ(presenter.bills.get()->bills().size(), 3);
}

// A plan without a pack id has no recorded bills, whatever bills of no pack (-1) there are.
TEST_F(InstallmentDetailPresenterTest, APlanWithoutPackIdListsNoBills)
{
    // Gives a lookup by -1 something to find, so the empty results below show that -1 is refused
    // as a pack id and not that the table has no such bill.
    BillDao(db.get()).saveAll(QList<Bill> { packBill(6, -1) });
    Json json = detailPlan().toJson();
    // A JSON null has to arrive as an unset pack id, not as 0 or -1.
    json["packid"] = nullptr;
    const Installment plan = Installment::fromJson(json);
    ASSERT_FALSE(plan.packId);
    InstallmentDetailPresenter presenter(
        plan, [] { return QStringLiteral("u100"); }, UserSession::app(), db.get());
    presenter.loadBills();
    ASSERT_TRUE(presenter.bills.get());
    EXPECT_TRUE(presenter.bills.get()->bills().isEmpty());
    EXPECT_TRUE(BillDao(db.get()).listByPackId(QStringLiteral("u100"), -1).isEmpty());
}

// Follows one presenter through three saves: both switches changed, both changed back, then a
// refusal by the server. Each starts from the row the one before left behind.
TEST_F(InstallmentDetailPresenterTest, SettingsAreSentAsSwitchedAndStoredOnlyOnSuccess)
{
    api.service.onData(QStringLiteral("installment/config"), FakeService::Json::object());
    InstallmentDetailPresenter presenter(
        detailPlan(), [] { return QStringLiteral("u100"); }, UserSession::app(), db.get());
    EXPECT_TRUE(presenter.inDebt);
    EXPECT_FALSE(presenter.interestInDebt);
    presenter.inDebt = false;
    presenter.interestInDebt = true;
    EXPECT_TRUE(FakeApi::await(presenter.saveSettings()));

    const auto sent = api.service.lastRequest("installment/config");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("did"), "41");
    // The switches travel as 0 and 1 in a JSON text inside the field "v", with the plan's id in
    // "did".
    EXPECT_EQ(sent->field("v"), R"({"incount":0,"feeincount":1})");
    const std::optional<Installment> stored = InstallmentDao(db.get()).findById(41);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inCount, 0);
    EXPECT_EQ(stored->data->feeincount, 1);
    EXPECT_EQ(presenter.plan.get().inCount, 0);
    EXPECT_EQ(events.names(), QStringList { "install_refresh_loc" });

    // Interest switched off again: "feeincount" unset in the stored details.
    presenter.inDebt = true;
    presenter.interestInDebt = false;
    EXPECT_TRUE(FakeApi::await(presenter.saveSettings()));
    EXPECT_EQ(InstallmentDao(db.get()).findById(41)->data->feeincount, std::nullopt);

    // The two successful saves have each left an event; without clearing, the check that a failure
    // announces nothing could not hold.
    events.clear();
    api.service.on(QStringLiteral("installment/config"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Busy"));
    });
    presenter.inDebt = false;
    EXPECT_FALSE(FakeApi::await(presenter.saveSettings()));
    // Still the 1 of the second save: the refused switch to 0 did not reach the database, though
    // the presenter's own inDebt is false.
    EXPECT_EQ(InstallmentDao(db.get()).findById(41)->inCount, 1);
    EXPECT_TRUE(events.names().isEmpty());
}

// A list answer stored while the page was open (a period more done) survives the settings:
// only "incount" and "feeincount" are written.
TEST_F(InstallmentDetailPresenterTest, SettingsWriteOnlyTheirTwoValues)
{
    api.service.onData(QStringLiteral("installment/config"), FakeService::Json::object());
    InstallmentDetailPresenter presenter(
        detailPlan(), [] { return QStringLiteral("u100"); }, UserSession::app(), db.get());
    // Stored after the presenter took its copy, which still says 3 periods done and 900. Saving
    // that whole copy would undo the 4, the 800, the status and the remark checked below.
    Installment newer = detailPlan();
    newer.count = 4;
    newer.money = 800;
    newer.status = -1;
    newer.data->remark = QStringLiteral("from the list");
    InstallmentDao(db.get()).insertOrReplace(newer);

    presenter.inDebt = false;
    presenter.interestInDebt = true;
    EXPECT_TRUE(FakeApi::await(presenter.saveSettings()));
    const std::optional<Installment> stored = InstallmentDao(db.get()).findById(41);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inCount, 0);
    EXPECT_EQ(stored->data->feeincount, 1);
    EXPECT_EQ(stored->count, 4);
    EXPECT_DOUBLE_EQ(stored->money, 800);
    EXPECT_EQ(stored->status, -1);
    EXPECT_EQ(stored->data->remark, QStringLiteral("from the list"));
    EXPECT_EQ(presenter.plan.get().count, 4) << "the page shows the plan as stored";

    // A plan deleted meanwhile is not stored again.
    InstallmentDao(db.get()).deleteById(41);
    // The save still counts as successful, since the server accepted it; only the local row stays
    // absent.
    EXPECT_TRUE(FakeApi::await(presenter.saveSettings()));
    EXPECT_FALSE(InstallmentDao(db.get()).findById(41));
}

// The server is asked first: a refusal leaves the row in place and sends no event, and only a
// success removes the plan and announces it.
TEST_F(InstallmentDetailPresenterTest, DeletingRemovesThePlanAndKeepsItsBills)
{
    api.service.on(QStringLiteral("installment/delete"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Busy"));
    });
    EXPECT_FALSE(FakeApi::await(InstallmentDetailPresenter::deletePlan(
        UserSession::app(), db.get(), "u100", detailPlan())));
    EXPECT_TRUE(InstallmentDao(db.get()).findById(41));
    EXPECT_TRUE(events.names().isEmpty());

    api.service.onData(QStringLiteral("installment/delete"), FakeService::Json::object());
    EXPECT_TRUE(FakeApi::await(InstallmentDetailPresenter::deletePlan(
        UserSession::app(), db.get(), "u100", detailPlan())));
    EXPECT_FALSE(InstallmentDao(db.get()).findById(41));
    // The two live bills of the pack are still listed by its id although the plan is gone.
    EXPECT_EQ(BillDao(db.get()).listByPackId("u100", 9041).size(), 2);
    EXPECT_EQ(events.names(), QStringList { "install_refresh_loc" });
}

// Needs no database or server, as the gate is a static function of the plan. It has a suite name
// of its own because GoogleTest does not allow TEST and TEST_F to share one.
TEST(InstallmentDetailGateTest, OnlyRunningPlansArePrepaid)
{
    Installment plan = detailPlan();
    using Gate = InstallmentDetailPresenter::PrePayGate;
    // Just 1 opens the gate and -1 counts as finished; 0 and -3 both come out as not running.
    const std::pair<int, Gate> rows[] = { { 1, Gate::Open }, { -1, Gate::Finished },
        { -3, Gate::NotRunning }, { 0, Gate::NotRunning } };
    for (const auto &[status, gate] : rows) {
        plan.status = status;
        EXPECT_EQ(InstallmentDetailPresenter::prePayGate(plan), gate) << status;
    }
}
