#include "base/database/pull_kept_bill_dao.h"
#include "base/database/remark_index_upkeep.h"
#include "base/database/schema.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/pull_result.h"
#include "base/sync/sync_state.h"

#include "support/recording_handled_errors.h"

#include "sync_fixture.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

using namespace synctest;

namespace {

using Fault = FakeSyncService::Fault;
using FaultKind = FakeSyncService::FaultKind;

class BillPullTest : public SyncTest
{
protected:
    PullResult pull(Device &device)
    {
        device.use();
        return QCoro::waitFor(device.syncer().billPuller().start());
    }

    Json storedTimes(Device &device)
    {
        const std::optional<QString> text = device.setting(DataSyncPullImpl::kTimesKey);
        return text ? Json::parse(text->toStdString()) : Json();
    }

    // The server holds `count` bills of the book, ids from 1000 on.
    void seed(int count, qint64 book = kBook)
    {
        for (int i = 0; i < count; ++i)
            server.putBill(serverBill(1000 + book * 100000 + i, i + 1, book));
    }

    QUrl host() const { return api.service.baseUrl(); }
};

TEST_F(BillPullTest, FollowsTheServersPagingAndStoresTheMergedTimes)
{
    seed(5, 7);
    seed(3, 9);
    server.setPageSize(2);
    Device device(host());

    const PullResult result = pull(device);

    EXPECT_EQ(result, PullResult::success(8));
    EXPECT_EQ(device.rows().size(), 8u);
    const auto requests = api.service.requestsTo(FakeSyncService::kPull);
    ASSERT_EQ(requests.size(), 5); // 2 + 2 + 1 of book 7, 2 + 1 of book 9 ... as pages of 2
    // The first request starts from nothing; the others send what the previous answer said.
    EXPECT_EQ(requests[0].field("bookid"), "-1");
    EXPECT_EQ(requests[0].field("pageoffset"), "0");
    EXPECT_EQ(requests[0].field("lasttimes"), "{}");
    EXPECT_FALSE(requests[0].hasField("pagesign"));
    for (qsizetype i = 1; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].hasField("pagesign")) << i;
        EXPECT_EQ(requests[i].field("lasttimes"), "{}") << "the same times all run long";
    }
    EXPECT_EQ(requests[3].field("bookid"), "9");

    const Json times = storedTimes(device);
    EXPECT_EQ(times["7"], server.version() - 3);
    EXPECT_EQ(times["9"], server.version());
    EXPECT_EQ(times["-1"], clock.wallMs() / 1000);
    EXPECT_EQ(device.syncer().getLastSyncTimeInSec(), clock.wallMs() / 1000);

    // The next run sends the stored times and brings only what changed since.
    server.putBill(serverBill(55, 3.5, 9));
    api.service.clearRequests();
    EXPECT_EQ(pull(device), PullResult::success(1));
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kPull)->field("lasttimes").toStdString(),
        times.dump());
    EXPECT_EQ(device.row(55)->money, 3.5);
}

TEST_F(BillPullTest, TheInitialBooksCursorIsNotTheOverallTime)
{
    // Book -1 and the overall time would share the key "-1": the service keeps the book's cursor
    // apart, so what changes in the book after a pull (an import into it) still comes.
    seed(2, -1);
    seed(1, 7);
    Device device(host());
    ASSERT_EQ(pull(device), PullResult::success(3));
    const Json times = storedTimes(device);
    EXPECT_EQ(times["-1"], clock.wallMs() / 1000);

    server.putBill(serverBill(77, 4.5, -1));
    EXPECT_EQ(pull(device), PullResult::success(1)) << "only what changed since";
    ASSERT_TRUE(device.row(77).has_value());
    EXPECT_EQ(device.row(77)->money, 4.5);
    EXPECT_EQ(pull(device), PullResult::success(0));
}

TEST_F(BillPullTest, AnswerTimesMergeIntoTheStoredOnes)
{
    Device device(host());
    KV::saveUserString(
        QString::fromLatin1(DataSyncPullImpl::kTimesKey), QStringLiteral(R"({"-1":100,"12":100})"));
    api.service.on(FakeSyncService::kPull, [](const FakeService::Request &) {
        return FakeService::Reply::ok(
            Json { { "deletes", Json::array() }, { "bookid", 12 }, { "pageoffset", 0 },
                { "hasmore", 0 }, { "count", 0 }, { "lasttimes", { { "12", 250 } } } });
    });

    EXPECT_EQ(pull(device), PullResult::success(0));

    EXPECT_EQ(storedTimes(device), Json::parse(R"({"-1":100,"12":250})"));
}

TEST_F(BillPullTest, AnswersWithoutTimesStoreNothing)
{
    Device device(host());
    api.service.on(FakeSyncService::kPull, [](const FakeService::Request &) {
        return FakeService::Reply::ok(Json { { "deletes", Json::array() }, { "bookid", 12 },
            { "pageoffset", 0 }, { "hasmore", 2 }, { "count", 4 } });
    });

    // "hasmore" other than 1 ends the run.
    EXPECT_EQ(pull(device), PullResult::success(4));
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPull), 1);
    EXPECT_FALSE(device.setting(DataSyncPullImpl::kTimesKey));
    EXPECT_EQ(device.syncer().getLastSyncTimeInSec(), 0);
}

// A page that cannot be stored must not be skipped: no times of that run are kept, and the next
// run brings the page again.
TEST_F(BillPullTest, APageThatCannotBeStoredComesAgain)
{
    seed(6);
    server.setPageSize(2);
    Device device(host());
    int pages = 0;
    server.onArrival(FakeSyncService::kPull, [&](const FakeService::Request &) {
        if (++pages == 2)
            device.breakWrites("user_bill", "INSERT");
    });

    const PullResult broken = pull(device);

    EXPECT_EQ(broken, PullResult::fail());
    ASSERT_FALSE(api.toasts.messages().isEmpty());
    EXPECT_TRUE(api.toasts.messages().last().startsWith("Sync error: "));
    EXPECT_FALSE(device.setting(DataSyncPullImpl::kTimesKey));
    EXPECT_EQ(device.rows().size(), 2u) << "the first page stays, the second was not stored";

    device.repairWrites("user_bill", "INSERT");
    server.onArrival(FakeSyncService::kPull, nullptr);
    EXPECT_EQ(pull(device), PullResult::success(6));
    EXPECT_EQ(device.rows().size(), 6u);
}

TEST_F(BillPullTest, AMalformedPageFailsTheRunAndKeepsTheTimes)
{
    seed(4);
    server.setPageSize(2);
    Device device(host());
    KV::saveUserString(QString::fromLatin1(DataSyncPullImpl::kTimesKey), QStringLiteral("{}"));
    server.failNext(FakeSyncService::kPull, FaultKind::Late); // the first page is fine
    server.failNext(FakeSyncService::kPull, FaultKind::Malformed);

    const PullResult result = pull(device);

    // The request layer refuses data of the wrong form; the run ends as after a failed
    // request, with the times of the pages taken.
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(storedTimes(device).size(), 1u);
    EXPECT_EQ(pull(device), PullResult::success(2));
    EXPECT_EQ(device.rows().size(), 4u);
}

// Each way a request can fail ends the run; the pages taken before it stay with their times,
// and the next run goes on from there.
TEST_F(BillPullTest, AFailedRequestEndsTheRunAndTheNextOneGoesOn)
{
    const Fault faults[] = { { FaultKind::ServerError, 500 }, { FaultKind::HttpError },
        { FaultKind::Cut }, { FaultKind::CutAfterApply } };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(int(fault.kind));
        FakeService service;
        FakeSyncService sync(service);
        ServerHostConfig::updateSelectHost(service.baseUrl().toString());
        for (int i = 0; i < 6; ++i)
            sync.putBill(serverBill(100 + i, i + 1));
        sync.setPageSize(2);
        Device device(service.baseUrl());
        sync.failNext(FakeSyncService::kPull, FaultKind::Late);
        sync.failNext(FakeSyncService::kPull, fault);

        const PullResult first = pull(device);

        EXPECT_FALSE(first.failed);
        EXPECT_EQ(first.count, 2);
        EXPECT_EQ(device.rows().size(), 2u);
        const PullResult second = pull(device);
        EXPECT_EQ(second, PullResult::success(4));
        EXPECT_EQ(device.rows().size(), 6u);
        EXPECT_EQ(service.requestsTo(FakeSyncService::kPull)[2].field("lasttimes").toStdString(),
            Json({ { "7", sync.version() - 4 } }).dump());
    }
}

TEST_F(BillPullTest, TheRequestCapEndsTheRunAndAFirstDownloadCompletesOverSeveralRuns)
{
    seed(25);
    server.setPageSize(2);
    DataSyncPullImpl::Options options = quickPulls();
    options.maxRequests = 4;
    Device device(host(), options);

    const PullResult first = pull(device);

    EXPECT_EQ(first.failed, true);
    EXPECT_EQ(first.count, 6) << "the count of the first three pages";
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPull), 4);
    EXPECT_EQ(api.toasts.messages().last(), "Sync error, request exception 101");
    EXPECT_EQ(device.rows().size(), 8u) << "the fourth page is stored, its times are not";
    EXPECT_FALSE(storedTimes(device).contains("-1"));

    // Each run goes on from the last page whose times it took.
    int runs = 1;
    while (!storedTimes(device).contains("-1") && runs < 10) {
        pull(device);
        ++runs;
    }
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(device.rows().size(), 25u);
}

// The ids of the bills kept unread for `user`.
QList<qint64> keptIds(Device &device, const QString &user)
{
    QList<qint64> ids;
    for (const PullKeptBillDao::Kept &kept : PullKeptBillDao(device.dbp()).listFor(user))
        ids.append(kept.billId.value_or(-1));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A bill this version cannot read (a value of a kind it does not know) holds back neither its
// page nor the pull: the page's other bills are stored, its text is kept for the user and logged
// once, and the pull moves on to what comes after it.
TEST_F(BillPullTest, AnUnreadableBillIsKeptAsideAndThePullGoesOn)
{
    Json unknownKind = serverBill(1500, 9);
    unknownKind["type"] = "transfer";
    server.putBill(serverBill(1401, 1));
    server.putBill(unknownKind); // on the first page, beside a readable bill
    for (qint64 id : { 1402, 1403, 1404 })
        server.putBill(serverBill(id, 2));
    server.setPageSize(2);
    RecordingHandledErrors handled;
    Device device(host());

    const PullResult first = pull(device);

    EXPECT_FALSE(first.failed);
    EXPECT_EQ(device.rows().size(), 4u);
    EXPECT_TRUE(storedTimes(device).contains("-1"));
    const QList<PullKeptBillDao::Kept> kept = PullKeptBillDao(device.dbp()).listFor(kUser);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].billId, 1500);
    EXPECT_EQ(Json::parse(kept[0].body.toStdString())["type"], "transfer");
    ASSERT_EQ(handled.reports().size(), 1);
    EXPECT_TRUE(handled.reports()[0].contains(QStringLiteral("1500")));

    server.putBill(serverBill(1600, 3));
    EXPECT_EQ(pull(device), PullResult::success(1)) << "the next run asks for what came since";
    EXPECT_TRUE(device.row(1600));

    // The same pages once more (the times forgotten): kept once, logged once.
    device.syncer().billPuller().reset();
    EXPECT_FALSE(pull(device).failed);
    EXPECT_EQ(keptIds(device, kUser), QList<qint64> { 1500 });
    EXPECT_EQ(handled.reports().size(), 1);
}

// A page with more unread bills than a user keeps drops the oldest kept ones, another user's
// stay; the page's kept bills and the dropped ones go in one report, not one a bill.
TEST_F(BillPullTest, KeptBillsBeyondTheCapDropTheOldestInOneReport)
{
    DataSyncPullImpl::Options options = quickPulls();
    options.maxKeptBills = 3;
    Device device(host(), options);
    const auto unreadable = [](qint64 id) {
        Json bill = serverBill(id, 9);
        bill["type"] = "transfer";
        return bill;
    };
    for (const auto &[user, id] : { std::pair { kUser, 2001 }, std::pair { kUser, 2002 },
             std::pair { QStringLiteral("u2"), 2003 } }) {
        PullKeptBillDao(device.dbp())
            .keep(user, id, QString::fromStdString(unreadable(id).dump()), QStringLiteral("unread"),
                1700000000);
    }
    server.putBill(serverBill(2100, 1));
    for (qint64 id : { 2101, 2102, 2103 })
        server.putBill(unreadable(id));
    RecordingHandledErrors handled;

    EXPECT_EQ(pull(device), PullResult::success(4));

    EXPECT_TRUE(device.row(2100));
    EXPECT_EQ(keptIds(device, kUser), (QList<qint64> { 2101, 2102, 2103 }));
    EXPECT_EQ(keptIds(device, QStringLiteral("u2")), QList<qint64> { 2003 });
    ASSERT_EQ(handled.reports().size(), 1) << handled.reports().join(u'\n').toStdString();
    const QString report = handled.reports()[0];
    for (const char *part :
        { "3 bills kept", "bill 2101", "bill 2103", "2 kept bills dropped", "2001, 2002" })
        EXPECT_TRUE(report.contains(QLatin1String(part))) << part << ": " << report.toStdString();
}

// A deletion whose id is no integer names no bill: it is skipped and reported, and holds back
// neither its page (its other deletions and changes are stored) nor the pulls after it.
TEST_F(BillPullTest, ADeletionOfAnotherKindIsSkippedAndThePullGoesOn)
{
    for (qint64 id : { 1401, 1402, 1403, 1404 })
        server.putBill(serverBill(id, 2));
    Device device(host());
    EXPECT_EQ(pull(device), PullResult::success(4));
    server.deleteBill(1402);
    server.putBill(serverBill(1405, 5));
    api.service.setFilter(
        [](const FakeService::Request &request, const std::function<FakeService::Reply()> &answer) {
            FakeService::Reply reply = answer();
            if (request.path != QLatin1String(FakeSyncService::kPull))
                return reply;
            Json body = Json::parse(reply.body.toStdString());
            for (const Json &id : { Json("1403"), Json(1404.0),
                     Json(std::numeric_limits<quint64>::max()), Json::object(), Json() })
                body["data"]["deletes"].push_back(id);
            reply.body = QByteArray::fromStdString(body.dump());
            return reply;
        });
    RecordingHandledErrors handled;

    EXPECT_EQ(pull(device), PullResult::success(2));

    EXPECT_FALSE(device.row(1402));
    EXPECT_TRUE(device.row(1403));
    EXPECT_TRUE(device.row(1404));
    EXPECT_TRUE(device.row(1405));
    ASSERT_EQ(handled.reports().size(), 1);
    EXPECT_TRUE(handled.reports()[0].startsWith(QStringLiteral("PullDeleteUnread: 5 deletions")))
        << handled.reports()[0].toStdString();
    server.putBill(serverBill(1406, 6));
    EXPECT_EQ(pull(device), PullResult::success(1)) << "the next run asks for what came since";
    EXPECT_TRUE(device.row(1406));
}

// What was kept unread is stored by the first pull that reads it (here: left by an earlier version
// that could not), and forgotten once something newer settles the bill: the service sends it
// again or deletes it, a change made here wins, a push of it from here succeeds. Another user's
// kept bills are his.
TEST_F(BillPullTest, KeptBillsAreStoredOnceReadableAndForgottenOnceSettled)
{
    Device device(host());
    const auto keep = [&](const QString &user, qint64 id, bool readable) {
        Json bill = serverBill(id, 7);
        if (!readable)
            bill["type"] = "transfer";
        PullKeptBillDao(device.dbp())
            .keep(user, id, QString::fromStdString(bill.dump()), QStringLiteral("unread"),
                1700000000);
    };
    keep(kUser, 3001, true);
    keep(kUser, 3002, false);
    server.putBill(serverBill(3002, 8));
    keep(kUser, 3003, false);
    server.putBill(serverBill(3003, 8));
    server.deleteBill(3003);
    keep(kUser, 3004, true);
    device.add(newBill(3004, 99));
    keep(kUser, 3005, false);
    device.add(newBill(3005, 55));
    keep(QStringLiteral("u2"), 3006, true);

    EXPECT_FALSE(pull(device).failed);

    EXPECT_EQ(device.row(3001), (Row { Bill::kStatusSynced, 7, QString(), kBook }));
    EXPECT_EQ(device.row(3002), (Row { Bill::kStatusSynced, 8, QString(), kBook }));
    EXPECT_FALSE(device.row(3003));
    EXPECT_EQ(device.row(3004), (Row { Bill::kStatusChanged, 99, QString(), kBook }));
    EXPECT_FALSE(device.row(3006)) << "not this user's";
    EXPECT_EQ(keptIds(device, kUser), QList<qint64> { 3005 }) << "still unread, still waiting";
    EXPECT_EQ(keptIds(device, QStringLiteral("u2")), QList<qint64> { 3006 });

    EXPECT_TRUE(device.push());
    EXPECT_EQ(device.row(3005)->status, Bill::kStatusSynced);
    EXPECT_TRUE(keptIds(device, kUser).isEmpty());
}

TEST_F(BillPullTest, APageNeverOverwritesOrRemovesUnpushedLocalChanges)
{
    seed(3);
    Device device(host());
    EXPECT_EQ(pull(device), PullResult::success(3));
    device.edit(1000 + kBook * 100000, 99, QStringLiteral("mine"));
    device.remove(1000 + kBook * 100000 + 1);
    // Meanwhile elsewhere: both are changed, and the second one deleted.
    server.putBill(serverBill(1000 + kBook * 100000, 42));
    server.deleteBill(1000 + kBook * 100000 + 1);
    server.putBill(serverBill(1000 + kBook * 100000 + 2, 43));

    pull(device);

    EXPECT_EQ(device.row(1000 + kBook * 100000),
        (Row { Bill::kStatusChanged, 99, QStringLiteral("mine"), kBook }));
    EXPECT_EQ(device.row(1000 + kBook * 100000 + 1)->status, Bill::kStatusDeleted);
    EXPECT_EQ(device.row(1000 + kBook * 100000 + 2)->money, 43);
}

TEST_F(BillPullTest, ProgressIsPublishedPageByPage)
{
    seed(5);
    server.setPageSize(2);
    Device device(host());
    QList<SyncState> seen;
    const QMetaObject::Connection watch = QObject::connect(&syncStateProvider(),
        &StateHolderBase::changed, [&seen] { seen.append(syncStateProvider().get()); });

    pull(device);

    QObject::disconnect(watch);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.last(), (SyncState { true, 5 }));
    refreshSyncStatus(false);
}

// A page answered after the user signed out is his no more to store: the run ends with nothing
// of it stored and no times under any key (his nor the signed-out one), and his next run asks
// for it again.
TEST_F(BillPullTest, APageAnsweredAfterASignOutIsNotStoredAndComesAgain)
{
    seed(4);
    server.setPageSize(2);
    Device device(host());
    server.onArrival(
        FakeSyncService::kPull, [this](const FakeService::Request &) { api.signOut(); });
    pull(device);
    api.signIn(kUser, QStringLiteral("token-1"));

    EXPECT_TRUE(storedTimes(device).is_null());
    EXPECT_FALSE(KV::getString(QString::fromLatin1(DataSyncPullImpl::kTimesKey)))
        << "nothing under the signed-out key";
    EXPECT_FALSE(device.row(1000 + kBook * 100000).has_value());

    server.onArrival(FakeSyncService::kPull, {});
    EXPECT_EQ(pull(device), PullResult::success(4));
    EXPECT_TRUE(device.row(1000 + kBook * 100000).has_value());
    EXPECT_TRUE(storedTimes(device).is_object());
}

// A first download pauses between its pages: a sign-out or another user's sign-in during the
// pause ends the run, and no further page is asked for.
TEST_F(BillPullTest, NoPageIsAskedForAfterTheUserLeftDuringThePause)
{
    for (const bool otherUser : { false, true }) {
        SCOPED_TRACE(otherUser ? "another user signs in" : "signed out");
        seed(6);
        server.setPageSize(2);
        DataSyncPullImpl::Options options = quickPulls();
        options.pauseMinMs = 400;
        options.pauseSpreadMs = 0;
        Device device(host(), options);
        const int before = api.service.requestCount(FakeSyncService::kPull);
        // Within the pause after the first page has been stored (or, on a slow machine, before
        // the page is stored: then the page itself is dropped, as it is for a sign-out at any
        // other time).
        server.onArrival(FakeSyncService::kPull, [this, otherUser](const FakeService::Request &) {
            QTimer::singleShot(150, [this, otherUser] {
                if (otherUser)
                    api.signIn(QStringLiteral("u200"), QStringLiteral("token-2"));
                else
                    api.signOut();
            });
        });
        pull(device);
        QTest::qWait(200);
        EXPECT_EQ(api.service.requestCount(FakeSyncService::kPull) - before, 1);
        EXPECT_FALSE(device.row(1000 + kBook * 100000 + 2).has_value()) << "the second page";
        server.onArrival(FakeSyncService::kPull, {});
        api.signIn(kUser, QStringLiteral("token-1"));
    }
}

// The default book (-1) is each user's own: another user's bills in it never reach this user's
// device, his own come.
TEST_F(BillPullTest, AnotherUsersBillsInTheDefaultBookAreNotPulled)
{
    server.putBill(serverBill(5001, 1, -1, kUser));
    server.putBill(serverBill(5002, 2, -1, QStringLiteral("u200")));
    server.putBill(serverBill(5003, 3, -1, kUser));
    Device device(host());
    EXPECT_EQ(pull(device), PullResult::success(2));
    EXPECT_TRUE(device.row(5001).has_value());
    EXPECT_FALSE(device.row(5002).has_value());
    EXPECT_TRUE(device.row(5003).has_value());
}

TEST_F(BillPullTest, ResetAndDeleteBookForgetTimes)
{
    Device device(host());
    KV::saveUserString(QString::fromLatin1(DataSyncPullImpl::kTimesKey),
        QStringLiteral(R"({"-1":1700000000,"7":5,"9":6})"));
    DataSyncPullImpl &puller = device.syncer().billPuller();
    EXPECT_EQ(puller.getLastSyncTimeInSec(), 1700000000);

    puller.deleteBook(9);
    EXPECT_EQ(storedTimes(device), Json::parse(R"({"-1":1700000000,"7":5})"));
    puller.deleteBook(12);
    EXPECT_EQ(storedTimes(device), Json::parse(R"({"-1":1700000000,"7":5})"));

    puller.reset();
    EXPECT_FALSE(device.setting(DataSyncPullImpl::kTimesKey));
    EXPECT_EQ(puller.getLastSyncTimeInSec(), 0);
}

TEST_F(BillPullTest, NothingRunsWhileSignedOutOrAlreadyRunning)
{
    seed(2);
    Device device(host());
    api.signOut();
    EXPECT_EQ(pull(device), PullResult::notRun());
    EXPECT_EQ(api.service.requestCount(FakeSyncService::kPull), 0);

    api.signIn(kUser, QStringLiteral("token-1"));
    server.failNext(FakeSyncService::kPull, Fault { FaultKind::Late, 0, 200 });
    auto first = device.syncer().billPuller().start();
    EXPECT_EQ(QCoro::waitFor(device.syncer().billPuller().start()), PullResult::notRun());
    EXPECT_EQ(QCoro::waitFor(std::move(first)), PullResult::success(2));
}

} // namespace

// The remark index entries of pulled bills are written after the pull, in background steps.
TEST_F(BillPullTest, PulledRemarksReachTheSearchIndexOnceThePullIsOver)
{
    for (int i = 0; i < 3; ++i) {
        Json bill = serverBill(2000 + i, i + 1);
        bill["remark"] = "Taxi to the airport " + std::to_string(i);
        server.putBill(bill);
    }
    Device device(host());
    EXPECT_EQ(pull(device), PullResult::success(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RemarkIndexUpkeep::isScheduled(device.dbp()); }));
    EXPECT_EQ(Schema::remarkIndexBacklog(device.db()), 0);
    EXPECT_EQ(device.db().queryValue("SELECT count(*) FROM bill_remark_fts WHERE bill_remark_fts"
                                     " MATCH 'airport'"),
        Json(3));
}
