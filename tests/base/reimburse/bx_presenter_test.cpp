// Reimbursements against the fake service: what is sent, what is stored of the answer, the
// cancellation's local reversal, the events, and the balances checked against the ledger.

#include "base/reimburse/bx_presenter.h"

#include "base/book/user_session.h"
#include "base/network/parser/baoxiao_result_parser.h"

#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/ledger_check.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace balance;

// Account 2 is the one money is paid into; the expenses were paid from account 1, so the two
// balances never mix in an expectation.
constexpr qint64 kReceiving = 2;

// The service's handlers build their answers from the local store at the moment of the call, so a
// second request sees what the first one left there. A test sets up rows first, then calls
// reimburse() or cancel(), then compares balances, bills and events.
class BxPresenterTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        api.signIn(kUser, QStringLiteral("token-1"));
        store({ ledgerAccount(1, 1000), ledgerAccount(kReceiving, 0) });
        // Created between the opening balances and the first expense, so account 1 still stands at
        // 1000 and account 2 at 0 here.
        ledger = std::make_unique<LedgerCheck>(db());
        // Three reimbursable expenses paid from account 1, their effect applied.
        for (qint64 id : { 10, 11, 12 })
            sources.append(onAccount(id, Bill::kTypeBaoxiao,
                id == 10       ? 30
                    : id == 11 ? 50
                               : 40,
                1));
        for (const Bill &b : sources)
            store({ b });
        // The expenses take 30 + 50 + 40 = 120 from the opening 1000, which leaves 880. The
        // balance is written by hand and must follow if an amount above changes.
        store({ ledgerAccount(1, 880) });

        // The service makes one record per entry into "did", lists it on its source and pays
        // the account.
        api.service.on(QStringLiteral("baoxiao/baoxiao"), [this](const FakeService::Request &r) {
            // Read when the request comes in, through the captured fixture, so a test can switch
            // the service to refusing after SetUp has registered it.
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("refused"));
            const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
            // A request without "did" becomes -1, which skips the account lookup below and leaves
            // "asset" out of the answer.
            const qint64 did = r.hasField(QStringLiteral("did"))
                ? r.field(QStringLiteral("did")).toLongLong()
                : -1;
            Json bills = Json::array();
            std::optional<Asset> account = did > 0 ? storedAccount(did) : std::nullopt;
            // "v" maps the id of a source bill to its share. Record ids count up from 500 before
            // use, so the first share handled becomes record 501.
            for (const auto &[key, entry] : v.items()) {
                // The optional is dereferenced unchecked: a source bill must be stored before it
                // is reimbursed.
                Bill src = *storedBill(QString::fromStdString(key).toLongLong());
                const double part = entry["money"].get<double>();
                Bill record = subBill(++nextId, Bill::kTypeBaoxiaoRecord, part, did, src.id);
                record.packId = 77;
                // Starts from the list already stored on the source, so a second reimbursement
                // adds its record beside the first instead of replacing it. The cancel test needs
                // both entries.
                BillAmountList bxs
                    = src.extra && src.extra->bxs ? *src.extra->bxs : BillAmountList();
                bxs.append({ record.id, part });
                extraOf(src).extra->bxs = bxs;
                bills.push_back(src.toJson());
                bills.push_back(record.toJson());
                // Raises the handler's own copy. The stored balance moves when the presenter
                // stores the "asset" of the answer.
                if (account)
                    account->money += part;
            }
            Json data { { "bills", bills } };
            if (account)
                data["asset"] = account->toJson();
            return FakeService::Reply::ok(data);
        });
        api.service.on(
            QStringLiteral("baoxiao/cancelbaoxiao"), [this](const FakeService::Request &) {
                if (refuse)
                    return FakeService::Reply::error(500, QStringLiteral("refused"));
                // The answer carries no bill and no balance, so whatever the cancel test finds
                // changed was worked out from the local store.
                return FakeService::Reply::ok(Json { { "list", Json::array({ 1 }) } });
            });
    }

    void expectLedgerHolds()
    {
        const QStringList faults = ledger->check();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    // The presenter is a temporary that lives to the end of the full expression, so its task has
    // to be awaited in that same statement.
    bool reimburse(const QList<Bill> &bills, double amount, std::optional<Asset> account)
    {
        return FakeApi::await(
            BxPresenter(kUser, UserSession::app(), dbp())
                .doBaoxiao(std::move(account), bills, amount, 1700100000, std::nullopt));
    }
    bool cancel(const QList<Bill> &bills)
    {
        return FakeApi::await(BxPresenter(kUser, UserSession::app(), dbp()).cancelBaoXiao(bills));
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &[name, payload] : allEvents.events())
            names << name;
        return names;
    }

    FakeApi api;
    // Records from construction on, SetUp included. The first test compares the full list without
    // clearing it, so storing the fixture's rows must raise none of these events.
    EventRecorder allEvents { QStringList { kEventAssetDetailChangeSingle, kEventAssetRefreshLocal,
        kEventBillMainRefreshLocal, kEventBillBaoxiaoChange } };
    std::unique_ptr<LedgerCheck> ledger;
    QList<Bill> sources;
    qint64 nextId = 500;
    bool refuse = false;
};

TEST_F(BxPresenterTest, ReimburseSendsTheDistributionAndStoresTheAnswer)
{
    // The 100 is less than the 120 spent. It is dealt out in list order: 30 for bill 10, 50 for
    // bill 11, and the remaining 20 for bill 12, which cost 40.
    ASSERT_TRUE(reimburse(sources, 100, storedAccount(kReceiving)));
    const auto request = api.service.lastRequest(QStringLiteral("baoxiao/baoxiao"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field(QStringLiteral("v")),
        QStringLiteral(R"({"10":{"money":30.0},"11":{"money":50.0},"12":{"money":20.0}})"));
    EXPECT_EQ(request->field(QStringLiteral("did")), QStringLiteral("2"));
    EXPECT_EQ(request->field(QStringLiteral("bxtime")), QStringLiteral("1700100000"));
    EXPECT_EQ(request->field(QStringLiteral("uid")), kUser);

    EXPECT_DOUBLE_EQ(balanceOf(kReceiving), 100);
    EXPECT_TRUE(storedBill(501).has_value());
    // Bill 12 is paid back only in part, yet it carries its record like the others.
    EXPECT_EQ(storedBill(12)->extra->bxs->size(), 1);
    // The stored account is announced, then the three events in order.
    EXPECT_EQ(eventNames(),
        (QStringList { kEventAssetDetailChangeSingle, kEventAssetRefreshLocal,
            kEventBillMainRefreshLocal, kEventBillBaoxiaoChange }));
    expectLedgerHolds();
}

TEST_F(BxPresenterTest, NoAccountIdAtOrBelowZeroIsSent)
{
    // An account object is present in this case, but its id of 0 must be treated like no account
    // at all.
    Asset none = ledgerAccount(0, 0);
    const struct
    {
        const char *name;
        std::optional<Asset> account;
    } cases[] = { { "no account", std::nullopt }, { "id 0", none } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reimburse({ sources.at(0) }, 5, c.account));
        EXPECT_FALSE(api.service.lastRequest(QStringLiteral("baoxiao/baoxiao"))
                         ->hasField(QStringLiteral("did")));
    }
    // Both passes paid 5 on bill 10, and with no account named neither may reach account 2.
    EXPECT_DOUBLE_EQ(balanceOf(kReceiving), 0);
    expectLedgerHolds();
}

TEST_F(BxPresenterTest, CancelReversesEveryRecordOfABillReimbursedTwice)
{
    ASSERT_TRUE(reimburse({ sources.at(0) }, 20, storedAccount(kReceiving)));
    // The bill is read again, so this copy already lists record 501. 20 and 30 come to 50 on an
    // expense of 30: a single bill takes the whole amount asked for, even beyond its price.
    ASSERT_TRUE(reimburse({ *storedBill(10) }, 30, storedAccount(kReceiving)));
    ASSERT_DOUBLE_EQ(balanceOf(kReceiving), 50);
    ASSERT_EQ(storedBill(10)->extra->bxs->size(), 2);
    // A stray record that names the bill without being listed on it goes too.
    store({ subBill(900, Bill::kTypeBaoxiaoRecord, 0, -1, 10) });
    // Drops the events of the two reimbursements, so the lists below hold the cancellation's
    // alone.
    allEvents.clear();

    // The page's copy of bill 10 is from before the reimbursements; bill 11 was never reimbursed.
    ASSERT_TRUE(cancel({ sources.at(0), sources.at(1) }));
    // Bill 11 is sent as well, although it has nothing to reverse.
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("baoxiao/cancelbaoxiao"))
                  ->field(QStringLiteral("v")),
        QStringLiteral("[10,11]"));
    // 50 - 20 - 30 = 0. The outdated copy of bill 10 lists no records, so both amounts had to come
    // from the stored bill.
    EXPECT_DOUBLE_EQ(balanceOf(kReceiving), 0);
    const Bill cancelled = *storedBill(10);
    EXPECT_FALSE(cancelled.hasBaoxiaoEdV2());
    for (qint64 id : { 501, 502, 900 })
        EXPECT_FALSE(storedBill(id).has_value()) << id;
    EXPECT_EQ(storedBill(11)->toDbJson(), sources.at(1).toDbJson());
    // R stored once.
    EXPECT_EQ(announcedIds(allEvents), QList<qint64> { kReceiving });
    EXPECT_EQ(eventNames(),
        (QStringList { kEventAssetDetailChangeSingle, kEventAssetRefreshLocal,
            kEventBillMainRefreshLocal, kEventBillBaoxiaoChange }));
    expectLedgerHolds();
}

TEST_F(BxPresenterTest, AFailureChangesNothing)
{
    // One success comes first, so the refused calls have a balance, a list and a record they could
    // damage.
    ASSERT_TRUE(reimburse({ sources.at(0) }, 20, storedAccount(kReceiving)));
    const Json before = storedBill(10)->toDbJson();
    allEvents.clear();
    refuse = true;
    EXPECT_FALSE(reimburse(sources, 100, storedAccount(kReceiving)));
    EXPECT_FALSE(cancel({ *storedBill(10) }));
    EXPECT_DOUBLE_EQ(balanceOf(kReceiving), 20);
    EXPECT_EQ(storedBill(10)->toDbJson(), before);
    EXPECT_TRUE(storedBill(501).has_value());
    EXPECT_TRUE(eventNames().isEmpty());
    expectLedgerHolds();
}

TEST_F(BxPresenterTest, AnAnswerWithoutAccountOrBillsStillAnnounces)
{
    // Takes the place of the fixture's handler for this path: the call succeeds, but its data is
    // an empty object.
    api.service.onData(QStringLiteral("baoxiao/baoxiao"), Json::object());
    ASSERT_TRUE(reimburse(sources, 10, storedAccount(kReceiving)));
    // With no account stored, the account's own event is missing, while the three refresh events
    // still come in their usual order.
    EXPECT_EQ(eventNames(),
        (QStringList {
            kEventAssetRefreshLocal, kEventBillMainRefreshLocal, kEventBillBaoxiaoChange }));
    expectLedgerHolds();
}

} // namespace
