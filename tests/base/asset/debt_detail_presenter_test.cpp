/*
 * Checks the detail page of a debt or loan: the figures and dates it lists, and the presenter that
 * marks an account finished or opens it again. The list is computed from an Asset and its bills
 * alone, so those tests compare values by key. The presenter tests go through the fake service and
 * a real database: toggle sends asset/finish, and on success the stored row is changed, events are
 * sent and the new asset is handed back. Several of them depend on the page's copy and the stored
 * row being different, as the row is the one to be kept.
 */
#include "base/asset/debt_detail_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_names.h"
#include "base/records/bill.h"

#include "asset_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// An item that is left out gives "<absent>", which keeps it apart from an item shown with an empty
// value.
QString valueOf(const QList<DebtDetailItem> &items, DebtDetailItem::Key key)
{
    for (const DebtDetailItem &item : items)
        if (item.key == key)
            return item.value;
    return QStringLiteral("<absent>");
}

Bill interestBill(int type, double money)
{
    Bill bill;
    bill.type = type;
    bill.money = money;
    return bill;
}

TEST(DebtDetailItems, FiguresAreSizesOnTheSideOfTheKind)
{
    FakeApi api; // English texts
    using Key = DebtDetailItem::Key;
    struct Case
    {
        const char *name;
        Asset asset;
        QString left, total, paid;
    };
    // A debt is held as negative amounts but shown without the sign: 500 borrowed, 300 paid, 200
    // left.
    Asset debt = debtLoan(1, Asset::kSubTypeDebt, -200, -500);
    debt.loanInfo->totalpay = 300;
    // 520 paid on 500 turns the balance to +20. Nothing is left to pay, so the remaining figure is
    // 0.00 and not 20.00.
    Asset overpaid = debtLoan(2, Asset::kSubTypeDebt, 20, -500);
    overpaid.loanInfo->totalpay = 520;
    // Has no loan data at all, so total and paid fall back to 0.00 while the rest still comes from
    // the balance.
    Asset bare = account(3, Asset::kTypeDebtLoan, 80, Asset::kSubTypeLoan);
    const Case cases[] = {
        { "debt", debt, QStringLiteral("200.00"), QStringLiteral("500.00"),
            QStringLiteral("300.00") },
        { "overpaid debt", overpaid, QStringLiteral("0.00"), QStringLiteral("500.00"),
            QStringLiteral("520.00") },
        { "loan without loan data", bare, QStringLiteral("80.00"), QStringLiteral("0.00"),
            QStringLiteral("0.00") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DebtDetailItem> items = debtDetailItems(c.asset, {});
        EXPECT_EQ(valueOf(items, Key::Left), c.left);
        EXPECT_EQ(valueOf(items, Key::Total), c.total);
        EXPECT_EQ(valueOf(items, Key::Paid), c.paid);
    }
    // No dates but the day it was added; an open account has no finish date.
    const QList<DebtDetailItem> items = debtDetailItems(bare, {});
    EXPECT_EQ(valueOf(items, Key::LoanDate), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(items, Key::PayDate), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(items, Key::AddDate), QStringLiteral("1970-01-01"));
    EXPECT_EQ(valueOf(items, Key::FinishDate), QStringLiteral("<absent>"));
    EXPECT_EQ(items.first().title, QStringLiteral("Remaining to Receive"));
}

TEST(DebtDetailItems, InterestOfTheKindAndTheFinishDate)
{
    FakeApi api;
    using Key = DebtDetailItem::Key;
    Asset debt = debtLoan(1, Asset::kSubTypeDebt, -200, -500);
    // For a debt only the interest spent counts, 5 + 2.5 = 7.50. The interest income belongs to
    // loans, and the repayment of 30 is no interest on either side.
    const QList<Bill> bills { interestBill(Bill::kTypeInterestSpend, 5),
        interestBill(Bill::kTypeInterestSpend, 2.5), interestBill(Bill::kTypeInterestIncome, 100),
        interestBill(Bill::kTypeDebtRepay, 30) };
    EXPECT_EQ(valueOf(debtDetailItems(debt, bills), Key::Interest), QStringLiteral("7.50"));
    // The same bills on a loan give the other side, the 100 of income.
    debt.stype = Asset::kSubTypeLoan;
    EXPECT_EQ(valueOf(debtDetailItems(debt, bills), Key::Interest), QStringLiteral("100.00"));

    // Finished accounts list a finish date even when none is known; it then reads "Not set" until
    // `extra` carries a time.
    debt.status = Asset::kStatusFinished;
    EXPECT_EQ(valueOf(debtDetailItems(debt, {}), Key::FinishDate), QStringLiteral("Not set"));
    AssetExtra extra;
    extra.ftime = QDate(2026, 3, 4).startOfDay().toSecsSinceEpoch();
    debt.extra = extra;
    EXPECT_EQ(valueOf(debtDetailItems(debt, {}), Key::FinishDate), QStringLiteral("2026-03-04"));
}

// Runs the presenter against a fake asset/finish and a database in a temporary folder. Sign-in and
// database come first in SetUp because the presenter is built on both.
class DebtFinishPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("finish.db")), QString());
        api.signIn();
        // `refuse` is read at each request and not when the handler is set, so a test can switch
        // it on after SetUp.
        api.service.on(QStringLiteral("asset/finish"), [this](const FakeService::Request &) {
            return refuse ? FakeService::Reply::error(500, QStringLiteral("busy"))
                          : FakeService::Reply::ok(Json());
        });
        presenter = std::make_unique<DebtFinishPresenter>(
            QStringLiteral("u100"), UserSession::app(), db.get());
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Toggles and waits for the callback, checking that the presenter is busy from the call until
    // the answer. Returns the asset handed back, or no value when the server refused.
    std::optional<Asset> toggle(const Asset &asset, const QDate &day)
    {
        // Kept apart from the result, because a refusal also calls back, with no value; the result
        // alone could not tell that from no answer yet.
        bool answered = false;
        std::optional<Asset> result;
        presenter->toggle(asset, day, [&](const std::optional<Asset> &stored) {
            answered = true;
            result = stored;
        });
        // The callback must not run inside toggle itself: the presenter is still busy when the
        // call returns.
        EXPECT_TRUE(presenter->busy.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        EXPECT_FALSE(presenter->busy.get());
        return result;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // Holds a plain pointer to the database, so it is declared after `db` and destroyed before it.
    std::unique_ptr<DebtFinishPresenter> presenter;
    bool refuse = false;
};

TEST_F(DebtFinishPresenterTest, FinishingOnADayThenReopeningKeepsTheFinishTime)
{
    Asset debt = debtLoan(40, Asset::kSubTypeDebt, -200, -500);
    // The row has to be in the table first, since the presenter changes a stored row and does not
    // add a missing one.
    AssetDao(db.get()).insertOrReplace(debt);
    EventRecorder events({ kEventAssetRefreshLocal, kEventAssetRefreshDebtLocal });
    // The finish time is the start of the chosen day in local time, in seconds, whereas the
    // request carries the day as text.
    const qint64 dayStart = QDate(2026, 3, 4).startOfDay().toSecsSinceEpoch();

    std::optional<Asset> finished = toggle(debt, QDate(2026, 3, 4));
    ASSERT_TRUE(finished);
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/finish"))->field(QStringLiteral("v")),
        QStringLiteral("2026-03-04"));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/finish"))->field(QStringLiteral("did")),
        QStringLiteral("40"));
    std::optional<Asset> stored = AssetDao(db.get()).findById(40);
    EXPECT_EQ(stored->status, Asset::kStatusFinished);
    EXPECT_EQ(stored->extra->ftime, dayStart);
    EXPECT_EQ(
        events.texts(), (QStringList { "asset.refresh_local", "asset.refresh_debt_local=51" }));

    // Without this the second comparison would also see the events of finishing.
    events.clear();
    std::optional<Asset> reopened = toggle(*finished, QDate(2027, 1, 1)); // the day is not sent
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(
        api.service.lastRequest(QStringLiteral("asset/finish"))->hasField(QStringLiteral("v")));
    stored = AssetDao(db.get()).findById(40);
    EXPECT_EQ(stored->status, Asset::kStatusShown);
    // Reopening changes the status only. The time stays that of 2026-03-04, and the day passed to
    // the second toggle leaves no trace.
    EXPECT_EQ(stored->extra->ftime, dayStart);
    EXPECT_EQ(
        events.texts(), (QStringList { "asset.refresh_local", "asset.refresh_debt_local=51" }));
}

// The page's copy is older than the table: finishing and reopening change only the status and
// the finish time of the stored row, and a row deleted meanwhile stays deleted.
TEST_F(DebtFinishPresenterTest, FinishingAndReopeningKeepWhatTheTableGotMeanwhile)
{
    // `page` stays as the screen loaded it, with -200, while the table moves on to -150 and a paid
    // sum of 50.
    const Asset page = debtLoan(42, Asset::kSubTypeDebt, -200, -500);
    AssetDao dao(db.get());
    dao.insertOrReplace(page);
    Asset refreshed = page; // the server's list brought a repayment
    refreshed.money = -150;
    refreshed.loanInfo->totalpay = 50;
    dao.insertOrReplace(refreshed);

    std::optional<Asset> finished = toggle(page, QDate(2026, 3, 4));
    ASSERT_TRUE(finished);
    // The asset handed back is built from the stored row, so the page catches up with the
    // repayment as well.
    EXPECT_DOUBLE_EQ(finished->money, -150); // what the page shows next
    std::optional<Asset> stored = dao.findById(42);
    EXPECT_EQ(stored->status, Asset::kStatusFinished);
    EXPECT_DOUBLE_EQ(stored->money, -150);
    EXPECT_EQ(stored->loanInfo->totalpay, 50);

    // Sets the two apart once more: the table now has -100, while `finished` still says -150.
    refreshed = *stored;
    refreshed.money = -100;
    dao.insertOrReplace(refreshed);
    // An empty date is enough here, because reopening does not use the day.
    ASSERT_TRUE(toggle(*finished, QDate()));
    stored = dao.findById(42);
    EXPECT_EQ(stored->status, Asset::kStatusShown);
    EXPECT_DOUBLE_EQ(stored->money, -100);
    EXPECT_EQ(stored->extra->ftime, QDate(2026, 3, 4).startOfDay().toSecsSinceEpoch());

    dao.deleteById(42);
    // `stored` is open again, so this toggle finishes it. The page still gets a finished asset,
    // but writing that copy back would revive the deleted row.
    std::optional<Asset> gone = toggle(*stored, QDate(2026, 5, 1));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isFinished());
    EXPECT_FALSE(dao.findById(42));
}

// The server's answer decides: after an error toggle hands back no value, the row keeps its
// status, and no event tells other pages to reload.
TEST_F(DebtFinishPresenterTest, ARefusalChangesNothing)
{
    const Asset loan = debtLoan(41, Asset::kSubTypeLoan, 200, 500);
    AssetDao(db.get()).insertOrReplace(loan);
    refuse = true;
    EventRecorder events({ kEventAssetRefreshLocal, kEventAssetRefreshDebtLocal });
    EXPECT_FALSE(toggle(loan, QDate(2026, 3, 4)));
    EXPECT_EQ(AssetDao(db.get()).findById(41)->status, Asset::kStatusShown);
    EXPECT_TRUE(events.names().isEmpty());
}

TEST(DebtFinishPresenter, OnlyAnUnclearedAccountCanBePaid)
{
    // The sign depends on the kind, negative for a debt and positive for a loan. A single cent
    // still counts as open; only a balance of 0 does not.
    EXPECT_TRUE(DebtFinishPresenter::canPay(debtLoan(1, Asset::kSubTypeDebt, -0.01)));
    EXPECT_TRUE(DebtFinishPresenter::canPay(debtLoan(1, Asset::kSubTypeLoan, 3)));
    EXPECT_FALSE(DebtFinishPresenter::canPay(debtLoan(1, Asset::kSubTypeDebt, 0)));
}

} // namespace
