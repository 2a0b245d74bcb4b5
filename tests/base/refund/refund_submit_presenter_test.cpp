// The refund page's logic against the fake service: the request it builds, the amount it
// refunds, the currency dialog's turn, what it stores of the answer and the balances, checked
// against the ledger after every save.

#include "base/refund/refund_submit_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/category_dao.h"
#include "base/utils/when_done.h"
#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/ledger_check.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace balance;

class RefundTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        api.signIn(kUser, QStringLiteral("token-1"));
        store({ ledgerAccount(1, 100), ledgerAccount(2, 50),
            ledgerAccount(3, 10, QStringLiteral("USD")) });
        openLedger();
        // An expense of 100 paid from account 1, its effect applied.
        source = onAccount(10, Bill::kTypeSpend, 100, 1);
        store({ source });
        store({ ledgerAccount(1, 0) });
        // The service records the refund: the source lists it, the refund points back.
        api.service.on(QStringLiteral("bill/refund2"), [this](const FakeService::Request &r) {
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("refused"));
            const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
            Bill src = *storedBill(r.field(QStringLiteral("did")).toLongLong());
            const qint64 id = v.contains("billid") ? v["billid"].get<qint64>() : ++nextId;
            Bill refund = subBill(id, Bill::kTypeRefund, v["money"].get<double>(),
                v.contains("assetid") ? v["assetid"].get<qint64>() : -1, src.id);
            refund.time = v["time"].get<qint64>();
            if (v.contains("currency"))
                extraOf(refund).extra->curr = CurrencyExtra::fromJson(v["currency"]);
            BillAmountList rfds
                = src.extra && src.extra->rfds ? *src.extra->rfds : BillAmountList();
            rfds.removeIf([id](const auto &entry) { return entry.first == id; });
            rfds.append({ id, refund.money });
            extraOf(src).extra->rfds = rfds;
            Json bills = Json::array({ src.toJson() });
            if (!oneBill)
                bills.push_back(refund.toJson());
            return FakeService::Reply::ok(Json { { "list", bills } });
        });
    }

    void openLedger() { ledger = std::make_unique<LedgerCheck>(db()); }
    void expectLedgerHolds()
    {
        const QStringList faults = ledger->check();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }

    std::unique_ptr<RefundSubmitPresenter> open(
        std::optional<Bill> src, std::optional<Bill> refund = std::nullopt)
    {
        auto p = std::make_unique<RefundSubmitPresenter>(
            std::move(src), std::move(refund), kUser, UserSession::app(), dbp());
        p->loadDelayed();
        return p;
    }
    // Checks and saves `amountText` as the page does; false when refused or failed.
    bool save(RefundSubmitPresenter &p, const QString &amountText, const QString &remark = {},
        const std::optional<QStringList> &images = std::nullopt)
    {
        if (p.check(amountText) != RefundSubmitPresenter::Check::Ready)
            return false;
        const double amount = p.refundAmount(amountText);
        return FakeApi::await(p.save(amount, p.buildRequest(amount, remark, images)));
    }
    Json lastRequest()
    {
        return Json::parse(api.service.lastRequest(QStringLiteral("bill/refund2"))
                               ->field(QStringLiteral("v"))
                               .toStdString());
    }

    FakeClock clock { 1700000500000LL };
    FakeApi api;
    EventRecorder billEvents { QStringList {
        kEventBillAdd, kEventBillEdit, kEventBillMainRefreshLocal } };
    std::unique_ptr<LedgerCheck> ledger;
    Bill source;
    qint64 nextId = 100;
    bool refuse = false;
    bool oneBill = false;
};

TEST_F(RefundTest, RequestKeysFollowTheEntry)
{
    auto p = open(source);
    EXPECT_EQ(p->asset.get()->assetId, 1); // the expense's account
    const Tag tag = [] {
        Tag t;
        t.id = QStringLiteral("t1");
        return t;
    }();
    const struct
    {
        const char *name;
        bool account;
        bool withTag;
        std::optional<QStringList> images;
        const char *keys;
    } cases[] = {
        { "account, no tags, no images", true, false, std::nullopt, "money time assetid images" },
        { "no account", false, false, QStringList(), "money time images" },
        { "a tag and an image", true, true, QStringList { "k1" },
            "money time remark assetid images tags" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p->setAsset(c.account ? storedAccount(1) : std::nullopt);
        p->tags.set(c.withTag ? QList<Tag> { tag } : QList<Tag>());
        const Json v = p->buildRequest(5, c.withTag ? QStringLiteral(" r ") : QString(), c.images);
        QStringList keys;
        for (const auto &[key, value] : v.items())
            keys << QString::fromStdString(key);
        EXPECT_EQ(keys.join(u' '), QString::fromUtf8(c.keys));
        EXPECT_EQ(v["images"].is_null(), !c.images || c.images->isEmpty());
        if (c.withTag) {
            EXPECT_EQ(v["remark"], "r");
            EXPECT_EQ(v["tags"], Json::array({ "t1" }));
        }
    }

    // Editing names the refund.
    Bill refund = subBill(50, Bill::kTypeRefund, 30, 1, source.id);
    auto edit = open(std::nullopt, refund);
    EXPECT_EQ(edit->sourceBill.get()->id, source.id);
    EXPECT_EQ(edit->buildRequest(30, {}, std::nullopt)["billid"], 50);
}

TEST_F(RefundTest, EmptyAmountRefundsWhatIsLeft)
{
    ASSERT_TRUE(save(*open(source), QStringLiteral("40")));
    expectLedgerHolds();
    auto p = open(storedBill(source.id));
    EXPECT_DOUBLE_EQ(p->refundableMoney(), 60);
    ASSERT_TRUE(save(*p, QString()));
    EXPECT_EQ(lastRequest()["money"], 60.0);
    expectLedgerHolds();
    EXPECT_DOUBLE_EQ(balanceOf(1), 100);

    auto full = open(storedBill(source.id));
    EXPECT_EQ(full->check(QString()), RefundSubmitPresenter::Check::Refused);
    EXPECT_EQ(api.toasts.messages().last(), "Enter the refund amount");
}

// A typed amount that is no plain amount, or is beyond the largest amount, is refused and
// never sent as some other number.
TEST_F(RefundTest, OnlyTypedAmountsAreRefunded)
{
    const struct
    {
        const char *text;
        const char *toast; // none: ready
    } cases[] = {
        { "1e308", "Enter the refund amount" },
        { "9e99", "Enter the refund amount" },
        { "1e1", "Enter the refund amount" },
        { "inf", "Enter the refund amount" },
        { "nan", "Enter the refund amount" },
        { "0x1p3", "Enter the refund amount" },
        { "+5", "Enter the refund amount" },
        { "-5", "Enter the refund amount" },
        { "5.5.5", "Enter the refund amount" },
        { "5.555", "Enter the refund amount" },
        { "100000000", "Entered amount is too large" },
        { " 5.5 ", nullptr },
    };
    auto p = open(source);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        api.toasts.clear();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(p->check(text),
            c.toast ? RefundSubmitPresenter::Check::Refused : RefundSubmitPresenter::Check::Ready);
        EXPECT_EQ(api.toasts.messages(),
            c.toast ? QStringList { QString::fromUtf8(c.toast) } : QStringList());
    }
    EXPECT_EQ(api.service.requestCount(QStringLiteral("bill/refund2")), 0);
}

TEST_F(RefundTest, ForeignAccountAsksForCurrencyFirstAndFollowsLaterChanges)
{
    auto p = open(source);
    p->setAsset(storedAccount(3)); // USD
    EXPECT_EQ(p->check(QStringLiteral("20")), RefundSubmitPresenter::Check::NeedCurrency);
    CurrencyValues values = p->currencyDialogValues(QStringLiteral("20"));
    EXPECT_EQ(values.srcSymbol, "CNY");
    EXPECT_EQ(values.targetSymbol, "USD");
    values.targetValue = 3;
    values.baseValue = 20;
    EXPECT_EQ(p->onCurrencyConfirmed(values), "20.00");

    // A new amount rescales the confirmed values.
    p->onAmountChanged(QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(p->currency.get()->srcValue, 40);
    EXPECT_DOUBLE_EQ(p->currency.get()->targetValue, 6);
    ASSERT_TRUE(save(*p, QStringLiteral("40")));
    EXPECT_EQ(lastRequest()["currency"]["tv"], 6.0);
    EXPECT_DOUBLE_EQ(balanceOf(3), 16);
    expectLedgerHolds();

    // Another account drops them.
    auto q = open(storedBill(source.id));
    q->setAsset(storedAccount(3));
    q->onCurrencyConfirmed(values);
    q->setAsset(storedAccount(2));
    EXPECT_FALSE(q->currency.get().has_value());
}

TEST_F(RefundTest, EditMovesTheRefundBetweenAccounts)
{
    ASSERT_TRUE(save(*open(source), QStringLiteral("30")));
    expectLedgerHolds();
    const Bill refund = *storedBill(nextId);
    EXPECT_DOUBLE_EQ(balanceOf(1), 30);

    events.clear();
    billEvents.clear();
    auto edit = open(std::nullopt, refund);
    edit->setAsset(storedAccount(2));
    ASSERT_TRUE(save(*edit, QStringLiteral("40")));
    EXPECT_DOUBLE_EQ(balanceOf(1), 0);
    EXPECT_DOUBLE_EQ(balanceOf(2), 90);
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 2, 1 }));
    EXPECT_EQ(billEvents.names(), (QStringList { kEventBillEdit, kEventBillMainRefreshLocal }));
    expectLedgerHolds();
}

// The page closed before the service answered a save: the service recorded the refund, so its
// bills and the balances are stored here all the same, as the page's entry was when sent.
TEST_F(RefundTest, ASaveWhosePageClosedFirstIsStoredAllTheSame)
{
    const auto saveThenClose
        = [this](std::unique_ptr<RefundSubmitPresenter> p, const QString &amount) {
              const double money = p->refundAmount(amount);
              api.service.holdAnswers();
              auto *owner = new QObject(p.get()); // what the page resumes with
              whenDone(p->save(money, p->buildRequest(money, QString(), std::nullopt)), owner,
                  [](bool) {});
              ASSERT_TRUE(api.service.waitForHeld(1));
              p.reset();
              api.service.holdAnswers(false);
              api.service.releaseHeld();
              ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
          };

    saveThenClose(open(source), QStringLiteral("30"));
    ASSERT_TRUE(storedBill(nextId).has_value()) << "the refund is stored";
    EXPECT_DOUBLE_EQ(balanceOf(1), 30);
    expectLedgerHolds();

    auto edit = open(std::nullopt, *storedBill(nextId));
    edit->setAsset(storedAccount(2));
    saveThenClose(std::move(edit), QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(balanceOf(1), 0);
    EXPECT_DOUBLE_EQ(balanceOf(2), 90);
    expectLedgerHolds();
}

// On a device that has not listed its accounts yet the bill's account is not stored: it is found
// among the accounts the service lists, so the refund (an edit too) keeps it; a choice the user
// made meanwhile stands, and an answer for a user who signed out is neither stored nor shown.
TEST_F(RefundTest, AnAccountNotStoredHereIsFoundAmongTheServicesAccounts)
{
    Asset far = ledgerAccount(9, 0);
    far.name = QStringLiteral("Far card");
    // The service lists the accounts stored here and the one that is not.
    Json list = Json::array({ far.toJson(QStringLiteral("CNY")) });
    for (const qint64 id : { 1, 2, 3 })
        list.push_back(storedAccount(id)->toJson(QStringLiteral("CNY")));
    api.service.on(QStringLiteral("asset/list"), [list](const FakeService::Request &) {
        return FakeService::Reply::ok(Json { { "list", list } });
    });
    Bill onFar = onAccount(11, Bill::kTypeSpend, 80, 9);
    store({ onFar });
    const auto holds = [this] { return AssetDao(dbp()).findById(9).has_value(); };

    // The user chooses before the answer: his choice stands (the list is stored all the same).
    auto chosen = open(onFar);
    chosen->setAsset(storedAccount(2));
    FakeApi::waitForRequestsToEnd();
    EXPECT_EQ(chosen->asset.get()->assetId, 2);
    ASSERT_TRUE(holds());

    // Signed out while the list is on its way: nothing stored, nothing shown.
    db().exec("DELETE FROM user_asset WHERE id=9");
    auto gone = open(onFar);
    api.signOut();
    FakeApi::waitForRequestsToEnd();
    EXPECT_FALSE(gone->asset.get());
    EXPECT_FALSE(holds());

    api.signIn(kUser, QStringLiteral("token-1"));
    auto fresh = open(onFar);
    EXPECT_FALSE(fresh->asset.get());
    FakeApi::waitForRequestsToEnd();
    ASSERT_TRUE(fresh->asset.get());
    EXPECT_EQ(fresh->asset.get()->name, QStringLiteral("Far card"));
    ASSERT_TRUE(save(*fresh, QStringLiteral("30")));
    EXPECT_EQ(lastRequest()["assetid"], 9);
}

TEST_F(RefundTest, EditOpenedWithoutItsSourceShowsTheSourceWithItsCategory)
{
    Category clothes;
    clothes.id = 7;
    clothes.name = QStringLiteral("Clothes");
    clothes.bookId = -1;
    clothes.userid = kUser;
    CategoryDao(dbp()).saveAll(std::vector<Category> { clothes });
    Bill shoes = source;
    shoes.cateid = 7;
    shoes.remark = QStringLiteral("shoes");
    store({ shoes });
    ASSERT_TRUE(save(*open(storedBill(source.id)), QStringLiteral("30")));

    // As the refund's preview opens it: the refund alone.
    auto edit = open(std::nullopt, *storedBill(nextId));
    ASSERT_TRUE(edit->sourceBill.get().has_value());
    ASSERT_TRUE(edit->sourceBill.get()->category.has_value());
    EXPECT_EQ(edit->sourceBill.get()->category->name, QStringLiteral("Clothes"));
}

TEST_F(RefundTest, ReplyWithOneBillAndFailure)
{
    oneBill = true;
    auto p = open(source);
    p->setAsset(std::nullopt);
    ASSERT_TRUE(save(*p, QStringLiteral("10")));
    EXPECT_EQ(billEvents.names(), QStringList { kEventBillMainRefreshLocal });

    refuse = true;
    billEvents.clear();
    events.clear();
    const Bill before = *storedBill(source.id);
    auto q = open(before);
    EXPECT_FALSE(save(*q, QStringLiteral("10")));
    EXPECT_FALSE(q->busy.get());
    EXPECT_EQ(storedBill(source.id)->toJson(), before.toJson());
    EXPECT_DOUBLE_EQ(balanceOf(1), 0);
    EXPECT_TRUE(billEvents.names().isEmpty());
    EXPECT_TRUE(events.events().empty());
}

} // namespace

// The newest expense or reimbursable expense of the user that is not deleted, whatever its
// account (pushed or not); incomes, deleted bills and other users' bills never qualify.
TEST_F(RefundTest, LatestRefundableIsTheNewestLiveExpenseOfTheUser)
{
    const auto latest = [this](const QString &userId) -> qint64 {
        const std::optional<Bill> found = RefundSubmitPresenter::latestRefundable(userId, dbp());
        return found ? found->id : -1;
    };
    // The fixture's expense 10 is the only candidate.
    EXPECT_EQ(latest(kUser), 10);

    Bill reimbursable = onAccount(20, Bill::kTypeBaoxiao, 30, 2);
    Bill income = onAccount(30, Bill::kTypeIncome, 5, 1);
    Bill deleted = onAccount(40, Bill::kTypeSpend, 5, 1);
    deleted.status = Bill::kStatusDeleted;
    Bill otherUser = onAccount(50, Bill::kTypeSpend, 5, 1);
    otherUser.userid = QStringLiteral("u2");
    store({ reimbursable, income, deleted, otherUser });
    EXPECT_EQ(latest(kUser), 20);
    EXPECT_EQ(latest(QStringLiteral("u2")), 50);
    EXPECT_EQ(latest(QStringLiteral("u3")), -1);
    // A bill added here and not yet pushed counts.
    Bill unsynced = onAccount(60, Bill::kTypeSpend, 5, 1);
    unsynced.status = Bill::kStatusChanged;
    store({ unsynced });
    EXPECT_EQ(latest(kUser), 60);
}
