#include "base/database/category_dao.h"
#include "base/database/schema.h"
#include "base/records/built_in_categories.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/utils/handled_errors.h"

#include "sync_fixture.h"

#include <QSet>

#include <algorithm>

using namespace synctest;

namespace {

using Fault = FakeSyncService::Fault;
using FaultKind = FakeSyncService::FaultKind;

class BillPushTest : public SyncTest
{
protected:
    int push(Device &device)
    {
        device.use();
        return QCoro::waitFor(device.syncer().pusher().start(true));
    }

    void addBills(Device &device, int count, qint64 firstId = 5000)
    {
        QList<Bill> bills;
        for (int i = 0; i < count; ++i)
            bills.append(newBill(firstId + i, i + 1, kBook, 1700000000 + i));
        device.dao().saveAll(bills);
    }

    QUrl host() const { return api.service.baseUrl(); }

    // The "v" of a push request, decoded.
    static Json pushed(const FakeService::Request &request)
    {
        return Json::parse(request.field("v").toStdString());
    }
    // The changed bills a push request carried, as sent.
    static Json changesIn(const FakeService::Request &request)
    {
        const Json bills = pushed(request)["bills"];
        return bills.contains("changelist") ? Json::parse(bills["changelist"].get<std::string>())
                                            : Json::array();
    }
    // The ids of the bills (changed and deleted) of each push request `service` received.
    static QList<QList<qint64>> passes(const FakeService &service)
    {
        QList<QList<qint64>> out;
        for (const FakeService::Request &request : service.requestsTo(FakeSyncService::kPush)) {
            QList<qint64> ids;
            for (const Json &bill : changesIn(request))
                ids.append(bill["id"].get<qint64>());
            const Json bills = pushed(request)["bills"];
            if (bills.contains("dellist")) {
                for (const Json &id : bills["dellist"])
                    ids.append(id.get<qint64>());
            }
            out.append(ids);
        }
        return out;
    }
};

TEST_F(BillPushTest, PushesInPassesOf200AndMarksTheBillsSynchronised)
{
    Device device(host());
    addBills(device, 450);

    EXPECT_EQ(push(device), 450);

    const auto requests = api.service.requestsTo(FakeSyncService::kPush);
    ASSERT_EQ(requests.size(), 3) << "no request for the empty fourth pass";
    const QList<int> sizes = { 200, 200, 50 };
    for (int i = 0; i < 3; ++i) {
        const Json bills = pushed(requests[i])["bills"];
        EXPECT_TRUE(bills["changelist"].is_string()) << "the changed bills travel as JSON text";
        EXPECT_EQ(Json::parse(bills["changelist"].get<std::string>()).size(), size_t(sizes[i]));
        EXPECT_FALSE(bills.contains("dellist"));
    }
    // Each pass after the first was read while the one before travelled: no bill twice.
    QSet<qint64> sent;
    for (const QList<qint64> &pass : passes(api.service))
        sent.unite(QSet<qint64>(pass.cbegin(), pass.cend()));
    EXPECT_EQ(sent.size(), 450);
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_EQ(server.liveBills().size(), 450u);
    // Every bill marked synchronised is named to the lists; no other row changed.
    const DataSyncPushImpl::Settled &settled = device.syncer().pusher().lastSettled();
    QList<qint64> ids = settled.syncedIds;
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids.size(), 450);
    EXPECT_EQ(ids.first(), 5000);
    EXPECT_EQ(ids.last(), 5449);
    EXPECT_EQ(QSet<qint64>(ids.cbegin(), ids.cend()).size(), 450);
    EXPECT_FALSE(settled.rowsChanged);
}

// A bill recorded signed out under a built-in category (which exists only here) is never sent
// with it: it waits while the user has no categories of his own stored, and then goes with the
// one of the same name.
TEST_F(BillPushTest, BillsOfBuiltInCategoriesWaitForTheUsersOwnCategories)
{
    Device device(host());
    CategoryDao categories(device.dbp());
    ASSERT_TRUE(categories.addBuiltInsIfEmpty(QStringLiteral("n91178"), 0));
    const qint64 food = BuiltInCategories::idsOfType(0).first();
    Bill offline = newBill(6000, 12, -1);
    offline.userid = QStringLiteral(""); // recorded signed out
    offline.cateid = food;
    device.add(offline);
    addBills(device, 1);

    EXPECT_EQ(push(device), 1);
    const auto sentIds = [this] {
        QList<qint64> ids;
        const Json bills = pushed(*api.service.lastRequest(FakeSyncService::kPush))["bills"];
        for (const Json &bill : Json::parse(bills["changelist"].get<std::string>()))
            ids.append(bill["id"].get<qint64>());
        return ids;
    };
    EXPECT_EQ(sentIds(), QList<qint64> { 5000 });
    EXPECT_EQ(device.row(6000)->status, Bill::kStatusChanged);

    Category own(QStringLiteral("餐饮"), 0);
    own.id = 77;
    own.userid = kUser;
    own.bookId = -1;
    categories.insertOrReplace(own);
    EXPECT_EQ(push(device), 1);
    EXPECT_EQ(sentIds(), QList<qint64> { 6000 });
    EXPECT_EQ(device.dao().findById(6000)->cateid, 77);
    EXPECT_EQ(device.row(6000)->status, Bill::kStatusSynced);
}

TEST_F(BillPushTest, OnePushSendsAtMostTenPasses)
{
    Device device(host());
    addBills(device, 2500);

    EXPECT_EQ(push(device), 2000);
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 10)
        << "the eleventh pass is neither read ahead nor sent";
    EXPECT_EQ(device.unsynced(), 500);
    EXPECT_EQ(push(device), 500);
    EXPECT_EQ(device.unsynced(), 0);
}

TEST_F(BillPushTest, DeletionsTravelAsIdsAndRemoveTheRows)
{
    Device device(host());
    addBills(device, 2);
    push(device);
    device.remove(5000);
    device.remove(5001);
    api.service.clearRequests();

    EXPECT_EQ(push(device), 2);

    const Json bills = pushed(*api.service.lastRequest(FakeSyncService::kPush))["bills"];
    EXPECT_FALSE(bills.contains("changelist"));
    EXPECT_EQ(bills["dellist"], Json::parse("[5001,5000]"));
    EXPECT_TRUE(device.rows().empty());
    EXPECT_TRUE(server.liveBills().empty());
}

// A bill whose stored images cannot be read shows none but may have pictures on the service: its
// push leaves "images" out, so the service keeps them and the row keeps its text; a bill with
// images or with none sends them as they are.
TEST_F(BillPushTest, ABillWhoseImagesCannotBeReadLeavesTheServicesPictures)
{
    Device device(host());
    for (qint64 id : { 6001, 6002, 6003 }) {
        Json held = serverBill(id, 3);
        held["images"] = Json::array({ "held-" + std::to_string(id) });
        server.putBill(held);
    }
    addBills(device, 3, 6001);
    device.db().execute("UPDATE user_bill SET images='[1]' WHERE id=6001");
    device.db().execute(R"(UPDATE user_bill SET images='["new"]' WHERE id=6002)");

    EXPECT_EQ(push(device), 3);

    std::map<qint64, Json> sent;
    for (const Json &bill : changesIn(*api.service.lastRequest(FakeSyncService::kPush)))
        sent.emplace(bill["id"].get<qint64>(), bill);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[6001].contains("images"));
    EXPECT_EQ(sent[6002]["images"], Json::array({ "new" }));
    EXPECT_TRUE(sent[6003]["images"].is_null());
    EXPECT_EQ(server.bill(6001)->value("images", Json()), Json::array({ "held-6001" }));
    EXPECT_EQ(server.bill(6001)->value("money", Json()), 1) << "the rest of the bill is the push's";
    EXPECT_EQ(server.bill(6002)->value("images", Json()), Json::array({ "new" }));
    EXPECT_TRUE(server.bill(6003)->value("images", Json()).is_null());
    EXPECT_EQ(device.row(6001)->status, Bill::kStatusSynced);
    EXPECT_EQ(device.db().queryValue("SELECT images FROM user_bill WHERE id=6001"), "[1]");
}

TEST_F(BillPushTest, EveryAnswerShapeIsRead)
{
    for (int shape : { 0, 1, 2 }) {
        SCOPED_TRACE(shape);
        server.setPushAnswerShape(shape);
        Device device(host());
        addBills(device, 3, 6000 + shape * 10);
        EXPECT_EQ(push(device), 3);
        EXPECT_EQ(device.unsynced(), 0);
    }
}

// However a pass fails, the bills keep their status and the next push sends them again,
// without a second copy on the service.
TEST_F(BillPushTest, AFailedPassKeepsTheBillsForTheNextPush)
{
    const Fault faults[] = { { FaultKind::ServerError, 500 }, { FaultKind::HttpError },
        { FaultKind::Cut }, { FaultKind::CutAfterApply }, { FaultKind::Malformed } };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(int(fault.kind));
        FakeService service;
        FakeSyncService sync(service);
        Device device(service.baseUrl());
        // Two passes: the second one is read while the first travels, and dropped unsent.
        addBills(device, 203);
        device.remove(5002);
        sync.failNext(FakeSyncService::kPush, fault);

        EXPECT_EQ(push(device), 0);
        EXPECT_EQ(service.requestCount(FakeSyncService::kPush), 1);
        EXPECT_EQ(device.unsynced(), 203);
        EXPECT_EQ(device.row(5002)->status, Bill::kStatusDeleted);

        EXPECT_EQ(push(device), 203);
        EXPECT_EQ(device.unsynced(), 0);
        EXPECT_EQ(device.rows().size(), 202u);
        EXPECT_EQ(sync.liveBills().size(), 202u);
    }
}

// A push that breaks on this side (here: the queue's index is gone, so reading a pass throws)
// sends nothing, keeps the bills and reports the error both as a handled error and to the
// outside error collection, with the push's own prefix.
TEST_F(BillPushTest, APushThatBreaksHereIsReportedAndKeepsTheBills)
{
    Device device(host());
    addBills(device, 2);
    QStringList handled;
    QStringList collected;
    HandledErrors::setSink([&handled](const QString &text) { handled << text; });
    DataSyncPushImpl::setFailureReporter([&collected](const QString &text) { collected << text; });
    device.dbp()->execute("DROP INDEX " + std::string(Schema::kPushOrderIndex));

    EXPECT_EQ(push(device), 0);
    HandledErrors::setSink({});
    DataSyncPushImpl::setFailureReporter({});

    EXPECT_TRUE(api.service.requestsTo(FakeSyncService::kPush).isEmpty());
    EXPECT_EQ(device.unsynced(), 2);
    ASSERT_EQ(collected.size(), 1);
    EXPECT_TRUE(collected[0].startsWith(QStringLiteral("PushUnSyncBill:")))
        << collected[0].toStdString();
    EXPECT_TRUE(collected[0].contains(QStringLiteral("idx_user_bill_push_order")))
        << collected[0].toStdString();
    EXPECT_TRUE(handled.contains(collected[0]));
}

TEST_F(BillPushTest, HasFailedAppliesTheVerdictsGivenAndStops)
{
    Device device(host());
    addBills(device, 5);
    server.failPushAfter(2);

    EXPECT_EQ(push(device), 0) << "the failed pass is not counted";
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 1);
    EXPECT_EQ(device.unsynced(), 3);
    EXPECT_EQ(push(device), 3);
}

TEST_F(BillPushTest, AConflictingBillMovesToANewIdAndItsRefundLinksFollow)
{
    Device device(host());
    // A bill and its refund: the bill lists the refund in "rfds", the refund names the bill in
    // "refundsid". Only the bill is new; the refund is already on the service.
    Bill source = newBill(7001, 50);
    source.extra = BillExtra();
    source.extra->rfds = BillAmountList { { 7002, 20.0 } };
    Bill refund = newBill(7002, 20);
    refund.type = Bill::kTypeRefund;
    refund.status = Bill::kStatusSynced;
    refund.extra = BillExtra();
    refund.extra->refundsid = 7001;
    device.add(source);
    device.add(refund);
    server.putBill(refund.toJson());
    server.reserveId(7001);

    // The first pass sends the bill; the second the moved bill and the rewritten refund.
    EXPECT_EQ(push(device), 3);

    EXPECT_FALSE(device.row(7001));
    const QList<Bill> all = device.syncDao().listUnSync(kUser, 10);
    EXPECT_TRUE(all.isEmpty());
    const std::optional<Bill> storedRefund = device.dao().findById(7002);
    ASSERT_TRUE(storedRefund && storedRefund->extra);
    const qint64 newId = storedRefund->extra->refundsid;
    EXPECT_NE(newId, 7001);
    const std::optional<Bill> moved = device.dao().findById(newId);
    ASSERT_TRUE(moved && moved->extra && moved->extra->rfds);
    EXPECT_EQ(moved->extra->rfds->value(0).first, 7002);
    EXPECT_EQ(moved->status, Bill::kStatusSynced);
    // The service holds the moved bill under its new id and the refund pointing at it.
    ASSERT_TRUE(server.bill(newId));
    EXPECT_EQ(server.bill(7002).value()["extra"]["refundsid"], newId);
    EXPECT_TRUE(device.syncer().pusher().lastSettled().rowsChanged) << "a row took another id";
}

// A deletion the service answers as a conflict (it holds another bill under that id) never
// reached it: the row goes at once instead of being sent with every pass and counted as waiting.
TEST_F(BillPushTest, AConflictingDeletionRemovesItsRow)
{
    Device device(host());
    addBills(device, 1);
    Bill gone = newBill(7101, 30);
    gone.status = Bill::kStatusDeleted;
    device.add(gone);
    server.reserveId(7101);

    EXPECT_EQ(push(device), 2);

    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 1);
    EXPECT_FALSE(device.row(7101));
    EXPECT_EQ(device.row(5000)->status, Bill::kStatusSynced);
    EXPECT_EQ(device.unsynced(), 0);
}

TEST_F(BillPushTest, ABillEditedWhileThePassTravelsIsSentAgain)
{
    Device device(host());
    addBills(device, 2);
    bool typed = false;
    server.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
        if (!typed)
            device.edit(5000, 77, QStringLiteral("typed during the push"));
        typed = true;
    });

    EXPECT_EQ(push(device), 3) << "two bills, then the edited one again";

    EXPECT_EQ(device.row(5000)->status, Bill::kStatusSynced);
    EXPECT_EQ(server.bill(5000).value()["money"], 77);
    EXPECT_EQ(server.bill(5000).value()["remark"], "typed during the push");
}

// Edits that leave the update time as it was (made within the same second, or by a write that
// does not stamp the time) are still told from the row that was sent.
TEST_F(BillPushTest, AnEditThatKeepsTheUpdateTimeIsSentAgain)
{
    const struct
    {
        const char *name;
        const char *sql;
        const char *key;
        Json expected;
    } cases[] = {
        { "remark in the same second", "UPDATE user_bill SET remark='same second' WHERE id=?",
            "remark", "same second" },
        { "money by a hair", "UPDATE user_bill SET money=1.0000000000000002 WHERE id=?", "money",
            1.0000000000000002 },
        { "time only", "UPDATE user_bill SET time=1700000100 WHERE id=?", "time", 1700000100 },
    };
    qint64 firstId = 5000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Device device(host());
        addBills(device, 2, firstId);
        bool once = false;
        server.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
            if (!once)
                device.db().execute(c.sql, { firstId });
            once = true;
        });

        EXPECT_EQ(push(device), 3) << "two bills, then the edited one again";

        EXPECT_EQ(device.row(firstId)->status, Bill::kStatusSynced);
        EXPECT_EQ(server.bill(firstId).value()[c.key], c.expected);
        firstId += 100;
    }
}

TEST_F(BillPushTest, ABillDeletedWhileThePassTravelsIsNotBroughtBack)
{
    Device device(host());
    addBills(device, 2);
    bool once = false;
    server.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
        if (!once)
            device.remove(5001);
        once = true;
    });

    push(device);

    EXPECT_FALSE(device.row(5001)) << "its deletion went with the next pass";
    EXPECT_TRUE(server.isDeleted(5001));
    EXPECT_EQ(server.liveBills().size(), 1u);
}

// The second pass is read while the first travels, so an edit or a deletion made after that
// read reaches the service with the pass after it: the stale copy sent is never marked
// synchronised.
TEST_F(BillPushTest, ABillOfThePassReadAheadChangedBeforeItsAnswerIsSentAgain)
{
    const struct
    {
        const char *name;
        bool deleted;
        bool firstPassDeletes; // the first pass's verdicts also remove rows (its own)
    } cases[] = { { "edited", false, false }, { "deleted", true, false },
        { "edited, the first pass with a deletion", false, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeService service;
        FakeSyncService sync(service);
        Device device(service.baseUrl());
        addBills(device, 201); // newest first: 5200 to 5001, then 5000 alone
        if (c.firstPassDeletes) {
            push(device);
            device.remove(5100);
            // The first pass: 6198 to 6100, 5100's deletion, 6099 to 6000; then 5000.
            addBills(device, 199, 6000);
            device.edit(5000, 3);
            service.clearRequests();
        }
        bool once = false;
        sync.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
            if (once)
                return;
            once = true;
            if (c.deleted)
                device.remove(5000);
            else
                device.edit(5000, 77, QStringLiteral("typed during the push"));
        });

        EXPECT_EQ(push(device), 202) << "201 bills, then the changed one again";

        const QList<QList<qint64>> sent = passes(service);
        ASSERT_EQ(sent.size(), 3);
        EXPECT_EQ(sent[0].size(), 200);
        EXPECT_EQ(sent[1], QList<qint64> { 5000 });
        EXPECT_EQ(sent[2], QList<qint64> { 5000 });
        const Json stale = changesIn(service.requestsTo(FakeSyncService::kPush)[1]);
        EXPECT_EQ(stale[0]["money"], c.firstPassDeletes ? 3 : 1) << "read before the change";
        EXPECT_EQ(device.unsynced(), 0);
        if (c.deleted) {
            EXPECT_FALSE(device.row(5000));
            EXPECT_TRUE(sync.isDeleted(5000));
        } else {
            EXPECT_EQ(device.row(5000)->status, Bill::kStatusSynced);
            EXPECT_EQ(sync.bill(5000).value()["money"], 77);
            EXPECT_EQ(sync.bill(5000).value()["remark"], "typed during the push");
        }
    }
}

// A pass's verdicts that move a bill rewrite the links to it in other bills: the pass read
// ahead holds such a bill as it was, so it is read again and never sent with the old link.
TEST_F(BillPushTest, APassReadAheadIsReadAgainWhenTheVerdictsChangedRows)
{
    Device device(host());
    Bill source = newBill(7001, 50, kBook, 1800000000); // newest: in the first pass
    source.extra = BillExtra();
    source.extra->rfds = BillAmountList { { 7002, 20.0 } };
    Bill refund = newBill(7002, 20, kBook, 1600000000); // oldest: in the second
    refund.type = Bill::kTypeRefund;
    refund.extra = BillExtra();
    refund.extra->refundsid = 7001;
    device.add(source);
    device.add(refund);
    addBills(device, 199);
    server.reserveId(7001);

    EXPECT_EQ(push(device), 202) << "200, then the moved bill and the refund";

    const std::optional<Bill> storedRefund = device.dao().findById(7002);
    ASSERT_TRUE(storedRefund && storedRefund->extra);
    const qint64 newId = storedRefund->extra->refundsid;
    ASSERT_NE(newId, 7001);
    const QList<QList<qint64>> sent = passes(api.service);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(QSet<qint64>(sent[1].cbegin(), sent[1].cend()), (QSet<qint64> { newId, 7002 }));
    for (const FakeService::Request &request : api.service.requestsTo(FakeSyncService::kPush)) {
        for (const Json &bill : changesIn(request)) {
            if (bill["id"] == 7002) {
                EXPECT_NE(bill.dump().find(std::to_string(newId)), std::string::npos)
                    << "the refund went with its old link: " << bill.dump();
            }
        }
    }
    EXPECT_EQ(server.bill(7002).value()["extra"]["refundsid"], newId);
    EXPECT_EQ(device.unsynced(), 0);
}

// The user signs out, or another one signs in, while the first pass travels: neither its answer
// nor the pass read meanwhile is stored or sent for anybody.
TEST_F(BillPushTest, NothingReadAheadGoesOutAfterTheSignInChanged)
{
    qint64 firstId = 5000;
    for (const FakeApi::SignInChange &change : FakeApi::signInChanges()) {
        SCOPED_TRACE(change.name);
        api.signIn(kUser, QStringLiteral("token-1"));
        FakeService service;
        FakeSyncService sync(service);
        Device device(service.baseUrl());
        addBills(device, 450, firstId);
        bool once = false;
        sync.onArrival(FakeSyncService::kPush, [&](const FakeService::Request &) {
            if (!once)
                change.meanwhile(api);
            once = true;
        });

        const int pushed = push(device);

        const auto waiting = [&] {
            return device.db().queryValue(
                "SELECT count(*) FROM user_bill WHERE status=2 AND userid=?", { kUser });
        };
        if (change.kept) {
            EXPECT_EQ(pushed, 450);
            EXPECT_EQ(service.requestCount(FakeSyncService::kPush), 3);
            EXPECT_EQ(waiting(), 0);
        } else {
            EXPECT_EQ(pushed, 0);
            EXPECT_EQ(service.requestCount(FakeSyncService::kPush), 1);
            EXPECT_EQ(waiting(), 450) << "every bill still waits";
        }
        firstId += 1000;
    }
    api.signIn(kUser, QStringLiteral("token-1"));
}

// A crash after the service applied a pass and before the verdicts were stored: the next push
// sends the same bills again and the service updates them instead of keeping two copies.
TEST_F(BillPushTest, ACrashBetweenTheAnswerAndItsStorageDuplicatesNothing)
{
    Device device(host());
    addBills(device, 4);
    push(device);
    device.edit(5000, 10);
    device.remove(5001);
    addBills(device, 2, 8000);
    device.breakWrites("user_bill", "UPDATE");

    EXPECT_EQ(push(device), 0);
    EXPECT_EQ(device.unsynced(), 4) << "the storing transaction left nothing half done";
    EXPECT_EQ(server.liveBills().size(), 5u);

    device.repairWrites("user_bill", "UPDATE");
    EXPECT_EQ(push(device), 4);
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_EQ(server.liveBills().size(), 5u);
    EXPECT_EQ(serverRows(server), device.rows());
    EXPECT_EQ(server.writesOf(8000), 2) << "sent twice, stored once";
}

// Bills saved while nobody was signed in (owner "") go to the first user who signs in: the
// synchronisation after the sign-in pushes them under his id, and from then on they are his
// here too, so his default book lists them without waiting for a later pull. Another user's
// bills stay his.
TEST_F(BillPushTest, BillsSavedSignedOutBecomeTheUsersWhoSignsIn)
{
    Device device(host());
    api.signOut();
    Bill expense = newBill(8100, 20, -1);
    expense.userid = QStringLiteral("");
    Bill income = newBill(8101, 100, -1);
    income.userid = QStringLiteral("");
    income.type = Bill::kTypeIncome;
    Bill others = newBill(8102, 7, -1);
    others.userid = QStringLiteral("u9");
    device.dao().saveAll({ expense, income, others });
    const BookFilter defaultBook(Book(-1, kUser));
    const DateFilter all;
    EXPECT_TRUE(device.dao().listByTime(kUser, defaultBook, all, nullptr).isEmpty());

    api.signIn(kUser, QStringLiteral("token-1"));
    EXPECT_EQ(device.unsynced(), 2) << "the signed-out bills wait for this user's push";
    ASSERT_TRUE(device.sync(clock));
    ASSERT_TRUE(server.bill(8100) && server.bill(8101));
    EXPECT_EQ((*server.bill(8100))["userid"], kUser.toStdString());
    EXPECT_FALSE(server.bill(8102)) << "another user's bill is not this user's to push";
    EXPECT_EQ(device.unsynced(), 0);
    EXPECT_TRUE(device.syncer().pusher().lastSettled().rowsChanged)
        << "the lists read again: their new owner's left them out until now";
    EXPECT_EQ(
        device.db().queryValue("SELECT userid FROM user_bill WHERE id=8100"), kUser.toStdString());
    EXPECT_EQ(device.db().queryValue("SELECT userid FROM user_bill WHERE id=8102"), "u9");
    QList<qint64> listed;
    for (const Bill &bill : device.dao().listByTime(kUser, defaultBook, all, nullptr))
        listed.append(bill.id);
    EXPECT_EQ(listed, (QList<qint64> { 8101, 8100 }));
}

TEST_F(BillPushTest, NothingToSendSendsNothing)
{
    Device device(host());
    EXPECT_EQ(push(device), 0);
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 0);
    api.signOut();
    addBills(device, 1);
    EXPECT_EQ(push(device), 0);
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPush), 0);
}

} // namespace
