/*
 * Tests the work done when the home page starts: the "client/init" request with its four-hour
 * interval, and the choice between the upgrade log, a notice and an upgrade offer. A fake service
 * answers and a fake clock sets the time, so a test prepares a reply, runs the refresh and reads
 * what was stored. The stamp, the version and the flag for a new install carry over from one call
 * to the next within a test, so the order of the calls matters. The last fixture runs everything
 * through HomeStartupTasks and records which dialogs it asks for.
 */
#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/api_configs.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/refresh_client_configs.h"
#include "base/home/startup_tasks.h"
#include "base/kv/kv.h"
#include "base/remote_config/config_kit.h"
#include "base/utils/app_config.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using Reply = FakeService::Reply;

namespace {

// In milliseconds, the unit the clock takes. The notice in the last test needs seconds and divides
// it by 1000.
constexpr qint64 kStartupNow = 1700000000000LL;
const QString kInitPath = QStringLiteral("client/init");

// Blocks until the refresh has finished. True means that a request was due and was made, not that
// it succeeded: a refused or unreadable answer gives true as well.
bool refreshNow()
{
    return QCoro::waitFor(refreshClientConfigs(UserSession::app(), true));
}

class ClientConfigsTest : public ::testing::Test
{
protected:
    FakeClock clock { kStartupNow };
    FakeApi api;
};

TEST_F(ClientConfigsTest, AsksOnceWithinFourHoursAndAgainJustAfter)
{
    api.service.onData(kInitPath, Json::object());
    EXPECT_TRUE(refreshNow());
    clock.advance(client_configs::kRefreshSpanMs);
    EXPECT_FALSE(refreshNow()) << "exactly 4 hours is not yet due";
    EXPECT_EQ(api.service.requestCount(kInitPath), 1);
    // One millisecond past the span is enough, so the age of the stamp is compared with "greater
    // than", not "at least".
    clock.advance(1);
    EXPECT_TRUE(refreshNow());
    EXPECT_EQ(api.service.requestCount(kInitPath), 2);
}

TEST_F(ClientConfigsTest, NewInstallOnlyOnTheFirstRequestAndARefusalIsAskedAgain)
{
    api.service.on(
        kInitPath, [](const FakeService::Request &) { return Reply::error(500, "busy"); });
    EXPECT_TRUE(refreshNow());
    EXPECT_TRUE(refreshNow()) << "a refusal stores no stamp: the next start asks again";
    const QList<FakeService::Request> sent = api.service.requestsTo(kInitPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].field("newinstall"), "1");
    // With no version stored yet the request sends -1. Once an answer has brought version 7, the
    // next request sends that instead, as the test after this one shows.
    EXPECT_EQ(sent[0].field("v"), "-1");
    EXPECT_FALSE(sent[1].hasField("newinstall")) << "even after the first request was refused";
    EXPECT_FALSE(KV::getSysInt(QString::fromLatin1(client_configs::kVersionKey)));
}

TEST_F(ClientConfigsTest, SuccessStoresConfigsProfileSwitchesAndTheStampOfTheUser)
{
    api.signIn(QStringLiteral("u100"));
    api.service.onData(kInitPath,
        Json { { "configs", { { "version", 7 }, { "share_guide", "https://nelvox.example/g" } } },
            { "userinfo", { { "id", "u100" }, { "name", "Renamed" } } },
            { "userconfigs", { { "tagon", 1 } } } });
    EXPECT_TRUE(refreshNow());
    EXPECT_EQ(api.service.lastRequest(kInitPath)->field("uid"), "u100");
    EXPECT_EQ(KV::getSysInt(QString::fromLatin1(client_configs::kVersionKey)), 7);
    EXPECT_EQ(ApiConfigs::getString(QStringLiteral("share_guide")), "https://nelvox.example/g");
    EXPECT_EQ(AccountManager::accountManager().user()->name, "Renamed");
    EXPECT_TRUE(UserApiConfigs::isTagEnabled());
    EXPECT_FALSE(refreshNow());

    // The stamp was the user's: another user (and nobody) is due at once.
    api.signOut();
    // The clock stands still in this whole test, so a refresh can only be due here because the
    // stamp is kept per user.
    EXPECT_TRUE(refreshNow());
    // The version belongs to the installation and not to the user, so it is still sent after the
    // sign-out, while the uid is empty.
    EXPECT_EQ(api.service.lastRequest(kInitPath)->field("v"), "7");
    EXPECT_EQ(api.service.lastRequest(kInitPath)->field("uid"), "");
    api.signIn(QStringLiteral("u200"), QStringLiteral("t200"));
    EXPECT_TRUE(refreshNow()) << "a sign-in starts a fresh interval for that user";
    // One request each for u100, for nobody and for u200; the repeated call for u100 sent none.
    EXPECT_EQ(api.service.requestCount(kInitPath), 3);
}

// Views read the user's switches again on the profile's "account.refresh": they are stored by
// then.
TEST_F(ClientConfigsTest, TheSwitchesAreStoredWhenTheRefreshedProfileIsAnnounced)
{
    api.signIn(QStringLiteral("u100"));
    api.service.onData(kInitPath,
        Json { { "userinfo", { { "id", "u100" }, { "name", "Renamed" } } },
            { "userconfigs", { { "tagon", 1 } } } });
    // Stays empty if the event never comes, so the comparison at the end fails for a missing event
    // as well as for switches stored too late.
    std::optional<bool> tagsOnWhenAnnounced;
    const EventBus::Listener listener = EventBus::makeListener(
        [&](const QVariant &) { tagsOnWhenAnnounced = UserApiConfigs::isTagEnabled(); });
    EventBus::eventBus().addListener(kEventAccountRefresh, listener);
    EXPECT_TRUE(refreshNow());
    // The listener writes to a local variable through a reference, so it has to leave the bus
    // before the test returns.
    EventBus::eventBus().removeListener(kEventAccountRefresh, listener);
    EXPECT_EQ(tagsOnWhenAnnounced, std::optional<bool>(true));
}

// The answer is read whole before anything of it is stored: a profile that cannot be read keeps
// the configuration, its version, the user's switches and the stamp from being stored too.
TEST_F(ClientConfigsTest, AnAnswerThatCannotBeReadWholeStoresNothingOfIt)
{
    api.signIn(QStringLiteral("u100"));
    KV::saveSysBool(QString::fromLatin1(client_configs::kInstalledKey), true);
    // Only the name is wrong, an array where a text belongs. The configuration and the switches
    // could be read on their own, so storing the parts one by one would leave traces that the
    // checks below would find.
    api.service.onData(kInitPath,
        Json { { "configs", { { "version", 7 }, { "share_guide", "https://nelvox.example/g" } } },
            { "userinfo", { { "id", "u100" }, { "name", Json::array({ 1 }) } } },
            { "userconfigs", { { "tagon", 1 } } } });
    EXPECT_TRUE(refreshNow());
    EXPECT_FALSE(KV::getSysInt(QString::fromLatin1(client_configs::kVersionKey)));
    EXPECT_FALSE(ApiConfigs::getString(QStringLiteral("share_guide")).has_value());
    EXPECT_FALSE(UserApiConfigs::isTagEnabled());
    // The name from the sign-in is still there, so the profile was not half replaced either.
    EXPECT_EQ(AccountManager::accountManager().user()->name, "Tester");
    EXPECT_TRUE(refreshNow()) << "no stamp: the next start asks again";
}

TEST(HomeStartupChoice, UpgradeLogOncePerBuild)
{
    TempSettings settings;
    // Asking also marks: the first call for build 120 stores its key and returns true, so the
    // second returns false. The key contains the build number, which is why 121 starts afresh.
    EXPECT_TRUE(HomeStartupTasks::takeUpgradeLog(120));
    EXPECT_FALSE(HomeStartupTasks::takeUpgradeLog(120));
    EXPECT_TRUE(KV::getSysBool(QStringLiteral("show_upgrade_log_120")));
    EXPECT_TRUE(HomeStartupTasks::takeUpgradeLog(121)) << "a new build shows its own log";
}

TEST(HomeStartupChoice, NoticeWinsAndNoOfferBesideTheUpgradeLogOrAfterNotNow)
{
    TempSettings settings;
    ConfigKitNotice notice;
    notice.noticeId = QStringLiteral("n1");
    UpgradeVersionInfo offer;
    offer.versionCode = 1400;
    ConfigKitData both;
    both.notice = notice;
    both.version = offer;
    ConfigKitData onlyOffer;
    onlyOffer.version = offer;

    struct Case
    {
        const char *name;
        std::optional<ConfigKitData> data;
        bool logShown;
        bool notice;
        bool offer;
    };
    // A shown log holds back the offer but not the notice. With both in the data the notice is
    // chosen and the offer stays empty, so no case expects two dialogs.
    const Case cases[] = {
        { "nothing pulled", std::nullopt, false, false, false },
        { "notice and offer", both, false, true, false },
        { "notice beside the log", both, true, true, false },
        { "offer", onlyOffer, false, false, true },
        { "offer beside the log", onlyOffer, true, false, false },
    };
    for (const Case &c : cases) {
        const HomeStartupTasks::Dialog dialog = HomeStartupTasks::chooseDialog(c.data, c.logShown);
        EXPECT_EQ(dialog.notice.has_value(), c.notice) << c.name;
        EXPECT_EQ(dialog.offer.has_value(), c.offer) << c.name;
    }
    // Ignoring is tied to the version code: 1400 is dropped from now on, while 1401 gets through.
    UpgradeVersionInfo::markIgnored(1400);
    EXPECT_FALSE(HomeStartupTasks::chooseDialog(onlyOffer, false).offer) << "Not Now holds";
    onlyOffer.version->versionCode = 1401;
    EXPECT_TRUE(HomeStartupTasks::chooseDialog(onlyOffer, false).offer)
        << "a higher code is offered";
}

// The whole work against the fake service: the remote configuration file and "client/init".
class HomeStartupRunTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the fake service can already give its
    // address. The stored setting points ConfigKit at the file served by serve().
    HomeStartupRunTest()
    {
        api.service.onData(kInitPath, Json::object());
        KV::saveSysString(QString::fromLatin1(ConfigKit::kCurrentUrlKey),
            api.service.url(QStringLiteral("nx.json")).toString());
    }

    // Replaces the served file. The clock does not move between the runs of a test, yet a run
    // after a second call must see the new windows, so the file has to be fetched again each time.
    void serve(const Json &windows)
    {
        api.service.serveFile(QStringLiteral("nx.json"),
            QByteArray::fromStdString(
                Json { { "upkitInterval", -1 }, { "windows", windows } }.dump()));
    }

    // Runs the work of one window and waits for its requests to end.
    void runOnce()
    {
        HomeStartupTasks tasks(
            { .showUpgradeLog = [this]() -> QCoro::Task<> {
                 ++logs;
                 co_return;
             },
                .showNotice = [this](const ConfigKitNotice &n) { notices.append(n.noticeId); },
                .showUpgrade
                = [this](const UpgradeVersionInfo &o) { offers.append(o.versionCode); } },
            UserSession::app());
        tasks.run();
        // The second call on the same object must add nothing: the test below expects a single
        // request and a single offer from one runOnce().
        tasks.run();
        // The wait stays inside this function because the callbacks and the tasks object have to
        // be alive until the last answer has arrived.
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    static Json offer(qint64 code)
    {
        return Json { { "versionName", "9.0" }, { "versionCode", code },
            { "changeLogs", Json::array() }, { "downloadUrl", "https://nelvox.example/d" } };
    }

    FakeClock clock { kStartupNow };
    FakeApi api;
    int logs = 0;
    QStringList notices;
    QList<qint64> offers;
};

TEST_F(HomeStartupRunTest, FirstStartOfABuildShowsTheLogAndANoticeButNoOffer)
{
    // One above the running build, so that the offer counts as newer whatever build number the
    // tests are compiled with.
    const qint64 newer = AppConfig::current().buildNumber + 1;
    serve({ { "version", offer(newer) } });
    runOnce();
    EXPECT_EQ(logs, 1);
    EXPECT_TRUE(offers.isEmpty()) << "no offer in the run that shows what's new";
    EXPECT_EQ(api.service.requestCount(kInitPath), 1);

    // A new tasks object with the same served file. The log of this build is already taken, so
    // nothing holds the offer back any more.
    runOnce();
    EXPECT_EQ(logs, 1) << "what's new once per build";
    EXPECT_EQ(offers, QList<qint64>({ newer }));
    EXPECT_EQ(api.service.requestCount(kInitPath), 1) << "within 4 hours";

    const qint64 seconds = kStartupNow / 1000;
    // The notice is valid from a minute before to a minute after the fake time, so it is current
    // in this run. The offer is served beside it to show which of the two is chosen.
    serve({ { "version", offer(newer) },
        { "notice",
            { { "noticeId", "n7" }, { "title", "T" }, { "content", "C" },
                { "startTime", seconds - 60 }, { "endTime", seconds + 60 } } } });
    runOnce();
    EXPECT_EQ(notices, QStringList({ "n7" }));
    EXPECT_EQ(offers.size(), 1) << "a notice wins over the offer";
}

} // namespace
