/*
 * Tests a presenter with three jobs: clearing synchronised bills so they are pulled again, keeping
 * a frame rate switch in key-value storage, and naming the network route in use. The fixture pairs
 * a test device, whose syncer and database the presenter works on, with a fake sync service and a
 * recorder of toasts. A reset deletes rows before runReset returns, while the synchronisation it
 * starts needs the event loop, so tests must spin until idle before looking at its outcome. Time
 * comes from a test clock that the tests move by hand.
 */
#include "base/labs/labs_presenter.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/sync/sync_state.h"

#include "base/sync/sync_fixture.h"
#include "support/recording_toasts.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace synctest;

namespace {

class LabsResetTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        device.db().execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (?, ?, '')",
            { kBook, kUser });
    }

    // Builds the bill without storing it; a test hands it to device.add. The synchronised status
    // makes it a candidate for the reset's deletion, so its user is what decides whether it stays.
    Bill synced(qint64 id, qint64 book, const QString &user = kUser)
    {
        Bill b = newBill(id, 1, book);
        b.userid = user;
        b.status = Bill::kStatusSynced;
        return b;
    }

    // Lets the run started by the reset finish.
    bool spinUntilIdle()
    {
        // Both flags must clear: the syncer's own and the published state. The 20 second bound
        // turns a run that never ends into a failed assertion instead of a hanging test.
        QElapsedTimer waited;
        waited.start();
        while (device.syncer().isSyncing() || syncStateProvider().get().syncing) {
            if (waited.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Must stay above labs, which is built from this device's syncer and database provider:
    // members are constructed in the order of declaration and destroyed in reverse.
    Device device { api.service.baseUrl() };
    LabsPresenter labs { device.syncer(), device.dbp(), UserSession::app() };
    RecordingToasts toasts;
};

TEST_F(LabsResetTest, IsRefusedWhileSyncingSilentlyAndWithinAMinuteWithAToast)
{
    device.use();
    syncStateProvider().set({ true, 0 });
    EXPECT_EQ(labs.checkReset(), LabsPresenter::ResetCheck::Syncing);
    EXPECT_TRUE(toasts.messages().isEmpty());
    // Put back by hand because no real run would clear it; left set, the next check would answer
    // Syncing again.
    syncStateProvider().set({ false, 0 });

    EXPECT_EQ(labs.checkReset(), LabsPresenter::ResetCheck::Ready);
    server.putBill(serverBill(1, 5));
    EXPECT_TRUE(labs.runReset(labs.resetAsker()));
    ASSERT_TRUE(spinUntilIdle());
    // The span itself is still refused: 60000 ms after the reset gives TooSoon, 60001 ms gives
    // Ready.
    clock.advance(LabsPresenter::kResetSpanMs);
    EXPECT_EQ(labs.checkReset(), LabsPresenter::ResetCheck::TooSoon) << "exactly 60 s is too soon";
    // The whole list is compared, so the earlier Syncing and Ready answers must have added no
    // toast.
    EXPECT_EQ(toasts.messages(), QStringList({ S::current().common_refresh_too_quick() }));
    clock.advance(1);
    EXPECT_EQ(labs.checkReset(), LabsPresenter::ResetCheck::Ready);
}

// The pull times go before the bills, only this user's synchronised bills go, and the started
// synchronisation brings his bills back and pushes what waited.
TEST_F(LabsResetTest, DeletesOnlyThisUsersSynchronisedBillsAndPullsThemAgain)
{
    server.putBill(serverBill(1, 5));
    // Brings bill 1 to the device and stores the pull times that the reset has to clear.
    ASSERT_TRUE(device.sync(clock));
    ASSERT_TRUE(device.setting("syncbook_times_v3").has_value());
    device.add(synced(2, -1, QStringLiteral("u2"))); // another user's default book
    device.add(newBill(3, 7)); // waiting to be pushed
    device.breakWrites("user_bill", "DELETE");
    clock.advance(60000);
    api.service.clearRequests();

    EXPECT_FALSE(labs.runReset(labs.resetAsker())) << "a failed deletion starts nothing";
    // With this order, a reset that stops halfway still leads to a full pull. Bills deleted while
    // old pull times remained could be left out of the next pull.
    EXPECT_FALSE(device.setting("syncbook_times_v3").has_value()) << "pull times reset first";
    EXPECT_TRUE(api.service.requests().isEmpty());
    EXPECT_TRUE(device.row(1).has_value());

    device.repairWrites("user_bill", "DELETE");
    // Passes the one-minute span, so the second attempt is not refused as TooSoon on account of
    // the first.
    clock.advance(60001);
    ASSERT_EQ(labs.checkReset(), LabsPresenter::ResetCheck::Ready);
    EXPECT_TRUE(labs.runReset(labs.resetAsker()));
    // Checked before any events run, since the synchronisation would bring the row back.
    EXPECT_FALSE(device.row(1).has_value()) << "deleted at once";
    ASSERT_TRUE(spinUntilIdle());
    EXPECT_EQ(device.row(1), (Row { Bill::kStatusSynced, 5, QString(), kBook }));
    EXPECT_EQ(device.row(2)->status, Bill::kStatusSynced) << "another user's bill stays";
    EXPECT_EQ(device.row(3)->status, Bill::kStatusSynced) << "the waiting bill was pushed";
    const auto pulls = api.service.requestsTo(FakeSyncService::kPull);
    ASSERT_FALSE(pulls.isEmpty());
    // The request log was cleared after the first synchronisation, so this is the first pull of
    // the reset. The empty object shows that it sent no earlier pull times.
    EXPECT_EQ(pulls[0].field("lasttimes"), "{}");
}

TEST_F(LabsResetTest, TheFrameRateSwitchStoresOneOrZero)
{
    device.use();
    KV::remove(QString::fromLatin1(LabsPresenter::kEnableFpsKey));
    EXPECT_FALSE(LabsPresenter::readFpsSetting());
    // A new presenter is needed because labs was built before the key was removed, and the switch
    // takes its starting value on construction. A missing key counts as off.
    LabsPresenter fresh(device.syncer(), device.dbp(), UserSession::app());
    EXPECT_FALSE(fresh.fpsOn.get());
    labs.toggleFps();
    EXPECT_TRUE(labs.fpsOn.get());
    EXPECT_EQ(KV::getSysInt(QString::fromLatin1(LabsPresenter::kEnableFpsKey)), 1);
    labs.toggleFps();
    EXPECT_EQ(KV::getSysInt(QString::fromLatin1(LabsPresenter::kEnableFpsKey)), 0);
    EXPECT_FALSE(LabsPresenter::readFpsSetting());
}

// The route row names the first route whose address is the one in use; none for an address the
// region does not list.
TEST_F(LabsResetTest, TheRouteInUseIsNamedFromTheRegionsList)
{
    device.use();
    const QList<Host> routes = ServerHostConfig::getSelectHostList();
    ASSERT_GE(routes.size(), 2);
    EXPECT_EQ(routes.last(), (Host { S::current().network_route_default(), QString() }));
    const QString first = routes.first().url;
    ASSERT_TRUE(first.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(routes.first().label,
        S::current().network_route() + QStringLiteral(" (client-")
            + first.mid(8).section(QLatin1Char('.'), 0, 0) + QLatin1Char(')'));
    LabsPresenter::chooseRoute(routes.last());
    // The default route has an empty address, so a missing key and an empty stored text are both
    // accepted here.
    EXPECT_EQ(KV::getSysString(QStringLiteral("select_api_host")).value_or(QString()), QString());
    EXPECT_EQ(LabsPresenter::currentRouteName(), S::current().network_route_default());
    LabsPresenter::chooseRoute(routes.first());
    EXPECT_EQ(LabsPresenter::currentRouteName(), routes.first().label);
    EXPECT_EQ(toasts.messages().last(), S::current().network_route_switch());
    ServerHostConfig::updateSelectHost(QStringLiteral("https://elsewhere.example/"));
    EXPECT_EQ(LabsPresenter::currentRouteName(), QString());
}

} // namespace
