// The home activity holder: how its value is computed (fetch every 6 hours, the stored activity
// in between, validity, the time window and removal keys), its life with watchers, and the
// banner's actions (close, follow the link, close the rating prompt).

#include "base/book/user_session.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/homeactive/home_activity_provider.h"
#include "base/kv/kv.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/recording_url_opener.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// The extra 500 ms put the clock in the middle of a second. Dividing by 1000 drops them, so
// kBannerNowSec is 1700000000, and the window tests can tell a comparison in whole seconds from
// one in milliseconds.
constexpr qint64 kBannerNowMs = 1700000000500LL;
constexpr qint64 kBannerNowSec = kBannerNowMs / 1000;
// Equals 21,600,000 ms. The limit belongs to the fresh side: a stamp of exactly this age still
// reads the stored activity, one millisecond more asks the server.
constexpr qint64 kSixHoursMs = 6LL * 60 * 60 * 1000;
// The user signed in, and where his activity is kept.
const QString kUser = QStringLiteral("u1");
// Spelled out rather than taken from the provider, so a change in how it builds the key makes the
// storage checks fail.
const QString kUserStoreKey = QStringLiteral("u1_home_activity");

// `start` and `end` are in seconds, while refresh stamps and removal keys are in milliseconds. The
// defaults give a window of 100 seconds on either side of the fixed clock.
Json activityJson(
    const char *id = "a1", qint64 start = kBannerNowSec - 100, qint64 end = kBannerNowSec + 100)
{
    return Json { { "id", id }, { "title", "Spring" }, { "goto", "nxgoto://x/open_budget" },
        { "start", start }, { "end", end }, { "desc", "Half price" }, { "gototitle", "Go" } };
}

// The text the holder keeps of `json`.
QString storedText(const Json &json)
{
    // The round trip through HomeActivity gives the text the shape the holder writes, not that of
    // the server's JSON. An activity whose toJson() is empty falls back to Json(), which dumps as
    // the text "null".
    return QString::fromStdString(HomeActivity::fromJson(json).toJson().value_or(Json()).dump());
}

class HomeActivityProviderTest : public ::testing::Test
{
protected:
    // The stamp helpers work on the signed-in user's keys, so this sign-in must match the "u1"
    // that compute() passes and that kUserStoreKey is built on.
    void SetUp() override { api.signIn(QStringLiteral("u1"), QStringLiteral("token-1")); }
    // Runs before the members are destroyed, so a request a test left behind ends while `api`
    // still exists.
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    // The reply is captured by value, so the handler stays valid after the caller's argument is
    // gone. Calling this again changes the answer for later requests, which the case tables rely
    // on.
    void answer(const FakeService::Reply &reply)
    {
        api.service.on(
            QStringLiteral("active/home"), [reply](const FakeService::Request &) { return reply; });
    }
    // Runs the static computation without a provider or watchers, so the result depends only on
    // the storage, the clock, the server's answer and the flag passed in.
    std::optional<HomeActivity> compute(bool closedForRun = false)
    {
        return FakeApi::await(
            HomeActivityProvider::compute(UserSession::app(), QStringLiteral("u1"), closedForRun));
    }
    // Counts since the last clearRequests(), so a test that loops over cases has to clear in each
    // round or expect a running total.
    int fetches() const { return api.service.requestCount(QStringLiteral("active/home")); }
    std::optional<qint64> stamp() const
    {
        return KV::getUserInt(HomeActivityProvider::kRefreshKey);
    }
    std::optional<QString> stored() const { return KV::getSysString(kUserStoreKey); }
    // Binds a watcher to `provider` and waits for its computation.
    std::unique_ptr<QObject> watch(HomeActivityProvider &provider, int *changes = nullptr)
    {
        // The context is the watcher's lifetime: the caller must hold the returned pointer,
        // because destroying it ends the watch. `changes` is kept as a raw pointer by the callback
        // and has to outlive the context.
        auto context = std::make_unique<QObject>();
        provider.watch(context.get(), [changes](const std::optional<HomeActivity> &) {
            if (changes)
                ++*changes;
        });
        // ASSERT_TRUE can't be used here, since it returns without a value and this method returns
        // a pointer. A load that hangs is reported after 5 seconds and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        return context;
    }

    // Declared before `api`, so the fixed time is in place when `api` is built and stays until
    // after it is destroyed.
    FakeClock clock { kBannerNowMs };
    FakeApi api;
};

// Any successful answer is stored and stamped, even one with nothing to show, so the server is
// left alone for the next six hours. A refusal or an HTTP error touches neither the text nor the
// stamp, so the next computation asks again.
TEST_F(HomeActivityProviderTest, FetchesWhenTheStampIsDueAndKeepsWhatTheServerSent)
{
    struct Case
    {
        const char *name;
        // Subtracted from the clock to make the stamp: -60000 gives a stamp one minute ahead of
        // now. Such a stamp counts as due; otherwise a clock set back could hold off fetches for
        // as long as it was moved.
        std::optional<qint64> stampAgeMs; // none: never fetched
        FakeService::Reply reply;
        std::optional<QString> shownId;
        // An empty optional and the text "null" are different results: the first means that
        // nothing was written, the second that the server answered without a usable activity.
        std::optional<QString> storedAfter; // none: nothing stored
        bool stamped;
    };
    // There is no `goto` field. The window from 0 to ten seconds ahead includes now, so it is not
    // the time that keeps this activity from being shown.
    const Json invalid = Json { { "id", "a2" }, { "title", "No link" }, { "start", 0 },
        { "end", kBannerNowSec + 10 } };
    const Case cases[] = {
        { "never fetched, answered", std::nullopt, FakeService::Reply::ok(activityJson()),
            QStringLiteral("a1"), storedText(activityJson()), true },
        { "stamp older than 6 hours", kSixHoursMs + 1, FakeService::Reply::ok(activityJson()),
            QStringLiteral("a1"), storedText(activityJson()), true },
        { "stamp in the future (clock set back)", -60000, FakeService::Reply::ok(activityJson()),
            QStringLiteral("a1"), storedText(activityJson()), true },
        { "refused", std::nullopt, FakeService::Reply::error(3, QStringLiteral("no activity")),
            std::nullopt, std::nullopt, false },
        { "refused with the session message code", std::nullopt,
            FakeService::Reply::error(500, QString()), std::nullopt, std::nullopt, false },
        { "not reachable (HTTP 502)", std::nullopt, FakeService::Reply::raw(502, "bad gateway"),
            std::nullopt, std::nullopt, false },
        { "invalid activity stored as null", std::nullopt, FakeService::Reply::ok(invalid),
            std::nullopt, QStringLiteral("null"), true },
        { "no data stored as null", std::nullopt, FakeService::Reply::ok(Json()), std::nullopt,
            QStringLiteral("null"), true },
        { "expired activity is stored but not shown", std::nullopt,
            FakeService::Reply::ok(activityJson("a3", kBannerNowSec - 100, kBannerNowSec - 1)),
            std::nullopt, storedText(activityJson("a3", kBannerNowSec - 100, kBannerNowSec - 1)),
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys go before each case. A stamp left by the case before would be fresh and would
        // suppress the fetch this case expects.
        KV::remove(kUserStoreKey);
        KV::removeUser(HomeActivityProvider::kRefreshKey);
        if (c.stampAgeMs)
            KV::saveUserInt(HomeActivityProvider::kRefreshKey, kBannerNowMs - *c.stampAgeMs);
        api.service.clearRequests();
        api.toasts.clear();
        answer(c.reply);

        const std::optional<HomeActivity> shown = compute();

        EXPECT_EQ(fetches(), 1);
        EXPECT_EQ(api.service.lastRequest()->field(QStringLiteral("uid")), QStringLiteral("u1"));
        // Comparing optionals tells "nothing shown" apart from "another activity shown" in a
        // single check.
        EXPECT_EQ(shown ? std::optional<QString>(shown->id) : std::nullopt, c.shownId);
        EXPECT_EQ(stored(), c.storedAfter);
        // After a failure the stamp must be what it was before: the old value if the case set one,
        // otherwise still absent.
        if (c.stamped)
            EXPECT_EQ(stamp(), kBannerNowMs);
        else
            EXPECT_EQ(stamp(),
                c.stampAgeMs ? std::optional<qint64>(kBannerNowMs - *c.stampAgeMs) : std::nullopt);
    }
}

// The banner's fetch is a background refresh: neither a refusal nor a wrong answer is toasted.
TEST_F(HomeActivityProviderTest, AFailedFetchShowsNoToast)
{
    // The refusal leaves no stamp, so the second compute() below is due as well and really meets
    // the 502 instead of reading storage.
    answer(FakeService::Reply::error(3, QStringLiteral("no activity")));
    EXPECT_FALSE(compute().has_value());
    EXPECT_TRUE(api.toasts.messages().isEmpty());

    answer(FakeService::Reply::raw(502, "bad gateway"));
    EXPECT_FALSE(compute().has_value());
    EXPECT_TRUE(api.toasts.messages().isEmpty());
}

// A text that can't be turned into an activity gives an empty result. It neither throws, nor
// triggers a fetch, nor is cleaned up: the stored text stays byte for byte until the next fetch is
// due.
TEST_F(HomeActivityProviderTest, WithinSixHoursReadsTheStoredActivity)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> shownId;
    };
    const Case cases[] = {
        { "stored activity", storedText(activityJson()), QStringLiteral("a1") },
        { "stored null", QStringLiteral("null"), std::nullopt },
        { "empty text", QString(""), std::nullopt },
        { "not JSON", QStringLiteral("{\"id\":"), std::nullopt },
        { "not an object", QStringLiteral("[1,2]"), std::nullopt },
        { "a text where a number belongs",
            QStringLiteral(R"({"id":"a1","title":"T","goto":"x","start":"soon","end":9})"),
            std::nullopt },
    };
    // The id "server" appears in no case, so a fetch made by mistake would show up in the compared
    // id as well as in the count.
    answer(FakeService::Reply::ok(activityJson("server")));
    // The two ends of the fresh range, both inclusive: a stamp made right now and one exactly
    // 21,600,000 ms old.
    for (const qint64 age : { qint64(0), kSixHoursMs }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", stamp age " + std::to_string(age));
            KV::saveUserInt(HomeActivityProvider::kRefreshKey, kBannerNowMs - age);
            KV::saveSysString(kUserStoreKey, c.text);

            const std::optional<HomeActivity> shown = compute();

            EXPECT_EQ(shown ? std::optional<QString>(shown->id) : std::nullopt, c.shownId);
            EXPECT_EQ(stored(), c.text);
        }
    }
    // Checked once after both loops: none of the computations, over both ages and every text, may
    // have reached the server.
    EXPECT_EQ(fetches(), 0);
}

// Both ends of the window are inclusive and compared in whole seconds. With the clock at
// 1700000000.5, an `end` of 1700000000 still shows although half a second has passed, while a
// `start` of 1700000001 does not show yet.
TEST_F(HomeActivityProviderTest, ShowsOnlyCurrentActivitiesThatWereNeverClosed)
{
    struct Case
    {
        const char *name;
        qint64 start;
        qint64 end;
        // Normally the time of closing in milliseconds. A stored 0 counts as not closed, the same
        // as no key at all.
        std::optional<qint64> removedAt; // the removal key's value
        bool shown;
    };
    const Case cases[] = {
        { "within its time", kBannerNowSec - 100, kBannerNowSec + 100, std::nullopt, true },
        { "ends this second", kBannerNowSec - 100, kBannerNowSec, std::nullopt, true },
        { "starts this second", kBannerNowSec, kBannerNowSec + 100, std::nullopt, true },
        { "ended a second ago", kBannerNowSec - 100, kBannerNowSec - 1, std::nullopt, false },
        { "starts in a second", kBannerNowSec + 1, kBannerNowSec + 100, std::nullopt, false },
        { "no times", 0, 0, std::nullopt, false },
        { "closed by him on this device", kBannerNowSec - 100, kBannerNowSec + 100,
            kBannerNowMs - 5000, false },
        { "removal key of 0", kBannerNowSec - 100, kBannerNowSec + 100, 0, true },
    };
    // A fresh stamp for the whole loop makes each case read the text saved for it instead of
    // fetching.
    KV::saveUserInt(HomeActivityProvider::kRefreshKey, kBannerNowMs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KV::saveSysString(kUserStoreKey, storedText(activityJson("a1", c.start, c.end)));
        // Every case uses the id "a1", so a mark from an earlier case would hide the activity in a
        // later one.
        KV::remove(HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("a1")));
        if (c.removedAt)
            KV::saveSysInt(
                HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("a1")), *c.removedAt);
        EXPECT_EQ(compute().has_value(), c.shown);
    }

    // Closed for the run: nothing is read or asked.
    KV::removeUser(HomeActivityProvider::kRefreshKey);
    // Without a stamp a fetch would be due, so the count of 0 below shows that the run flag is
    // looked at before anything else.
    EXPECT_FALSE(compute(true).has_value());
    EXPECT_EQ(fetches(), 0);
}

// The value lives as long as at least one watcher does. The first watcher starts the computation,
// later ones share its result, and the last one to leave clears it at once, while the stored text
// and the stamp stay.
TEST_F(HomeActivityProviderTest, ComputesForItsWatchersAndForgetsTheValueWithoutThem)
{
    answer(FakeService::Reply::ok(activityJson()));
    HomeActivityProvider provider(UserSession::app());
    EXPECT_FALSE(provider.isAlive());
    provider.refresh(); // nobody watches: nothing happens
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(fetches(), 0);

    int changes = 0;
    std::unique_ptr<QObject> first = watch(provider, &changes);
    ASSERT_TRUE(provider.get().has_value());
    EXPECT_EQ(provider.get()->id, QStringLiteral("a1"));
    EXPECT_EQ(changes, 2); // none at once, then the activity
    std::unique_ptr<QObject> second = watch(provider);
    EXPECT_EQ(provider.watcherCount(), 2);
    EXPECT_EQ(fetches(), 1); // a second watcher shares the value

    // One of the two watchers is left, so the value must survive this.
    first.reset();
    EXPECT_TRUE(provider.get().has_value());
    second.reset();
    EXPECT_FALSE(provider.isAlive());
    EXPECT_FALSE(provider.get().has_value());

    // A new watcher computes again, now from the stored activity.
    std::unique_ptr<QObject> third = watch(provider);
    ASSERT_TRUE(provider.get().has_value());
    EXPECT_EQ(fetches(), 1);
}

TEST_F(HomeActivityProviderTest, ALoadEndingAfterTheLastWatcherWentChangesNothing)
{
    FakeService::Reply slow = FakeService::Reply::ok(activityJson());
    // The 300 ms delay leaves time to destroy the watcher while the answer is still on its way.
    answer(slow.after(300));
    HomeActivityProvider provider(UserSession::app());
    int changes = 0;
    auto context = std::make_unique<QObject>();
    provider.watch(context.get(), [&changes](const std::optional<HomeActivity> &) { ++changes; });
    ASSERT_TRUE(provider.isLoading());
    // Waits until the request has reached the server; otherwise the watcher might leave before
    // there was anything to abandon.
    ASSERT_TRUE(api.service.waitForRequests(1));
    context.reset();
    EXPECT_FALSE(provider.isLoading());

    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_FALSE(provider.get().has_value());
    // The one call is the empty value given on watching. The late answer is stored but reaches
    // neither the callback nor the provider's value.
    EXPECT_EQ(changes, 1);
    // The answer itself was kept: the next watcher reads it without asking.
    EXPECT_EQ(stored(), storedText(activityJson()));
    std::unique_ptr<QObject> again = watch(provider);
    EXPECT_TRUE(provider.get().has_value());
    EXPECT_EQ(fetches(), 1);
}

// Closing works on two levels: a removal key in storage that hides this id in later runs too, and
// a flag in the provider that hides whatever comes next until the run ends.
TEST_F(HomeActivityProviderTest, ClosingHidesTheActivityForGoodAndEveryActivityForTheRun)
{
    answer(FakeService::Reply::ok(activityJson()));
    HomeActivityProvider provider(UserSession::app());
    std::unique_ptr<QObject> slot = watch(provider);
    ASSERT_TRUE(provider.get().has_value());
    // A copy, so it stays usable while closing clears the provider's value.
    const HomeActivity shown = *provider.get();

    // Moves the clock away from the load time, so the removal key, 1700000001734, can only be the
    // moment of closing.
    clock.advance(1234);
    provider.onClose(shown);
    EXPECT_EQ(KV::getSysInt(HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("a1"))),
        kBannerNowMs + 1234);
    EXPECT_TRUE(provider.closedForRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
    EXPECT_FALSE(provider.get().has_value());

    // Another activity in the same run: nothing.
    KV::saveSysString(kUserStoreKey, storedText(activityJson("b1")));
    // "b1" has no removal key and the stamp is still fresh, so only the run flag can hide it here.
    provider.refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
    EXPECT_FALSE(provider.get().has_value());

    // The next run: the other activity shows, the closed one even when fetched again does not.
    api.settings.reopen();
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    // A new provider stands for the next run: the flag does not carry over to it, but the removal
    // keys and stored texts do.
    HomeActivityProvider nextRun(UserSession::app());
    std::unique_ptr<QObject> nextSlot = watch(nextRun);
    ASSERT_TRUE(nextRun.get().has_value());
    EXPECT_EQ(nextRun.get()->id, QStringLiteral("b1"));
    // The old watcher has to go before the new one is bound. Assigning directly would call watch()
    // first, while the old one still keeps the value alive, and the newcomer would share "b1"
    // instead of computing again.
    nextSlot.reset();
    KV::removeUser(HomeActivityProvider::kRefreshKey);
    nextSlot = watch(nextRun);
    EXPECT_EQ(fetches(), 2);
    EXPECT_FALSE(nextRun.get().has_value());
}

TEST_F(HomeActivityProviderTest, FollowingTheLinkOpensItAndCloses)
{
    RecordingUrlOpener opener;
    // An ordinary web address replaces the default nxgoto link, so following it ends in the URL
    // opener that the test records.
    Json web = activityJson("w1");
    web["goto"] = "https://www.nelvox.example/spring";
    answer(FakeService::Reply::ok(web));
    HomeActivityProvider provider(UserSession::app());
    std::unique_ptr<QObject> slot = watch(provider);
    ASSERT_TRUE(provider.get().has_value());

    provider.startGoto(*provider.get());
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(
        opener.opened().first().toString(), QStringLiteral("https://www.nelvox.example/spring"));
    // The default of 0 stands for an absent key, so any positive value means that the activity was
    // marked as closed.
    EXPECT_GT(KV::getSysInt(HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("w1")), 0), 0);
    EXPECT_TRUE(provider.closedForRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.get().has_value(); }, 5000));
}

// The id "appstore_score" is what sets this activity apart: closing it also sends a log entry, on
// top of the removal key and the hidden banner.
TEST_F(HomeActivityProviderTest, ClosingTheRatingPromptSendsTheRefusalLog)
{
    answer(FakeService::Reply::ok(activityJson("appstore_score")));
    api.service.onData(QStringLiteral("client/log"), Json::object());
    HomeActivityProvider provider(UserSession::app());
    std::unique_ptr<QObject> slot = watch(provider);
    ASSERT_TRUE(provider.get().has_value());

    provider.closeEntry(*provider.get());
    // The log goes out asynchronously, so it has to be waited for; reading the last request
    // straight away could find none.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("client/log")) == 1; }, 5000));
    const FakeService::Request log = *api.service.lastRequest(QStringLiteral("client/log"));
    EXPECT_EQ(log.field(QStringLiteral("did")), QStringLiteral("open_appstore_score"));
    // Compared as text, so the order of the keys and the explicit null for `platform` are part of
    // the expectation.
    EXPECT_EQ(
        log.field(QStringLiteral("json")), QStringLiteral(R"({"platform":null,"yesorno":"no"})"));
    EXPECT_FALSE(log.hasField(QStringLiteral("v")));
    EXPECT_GT(KV::getSysInt(
                  HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("appstore_score")), 0),
        0);
    EXPECT_FALSE(provider.get().has_value());
}

TEST_F(HomeActivityProviderTest, FollowsTheSignedInUser)
{
    answer(FakeService::Reply::ok(activityJson()));
    HomeActivityProvider provider(UserSession::app());
    int changes = 0;
    std::unique_ptr<QObject> slot = watch(provider, &changes);
    ASSERT_TRUE(provider.get().has_value());

    // The value is checked right after the event, without waiting: signing out has to clear the
    // banner within the event itself, not after a load.
    EventBus::eventBus().sendEvent(kEventAccountChange, false);
    EXPECT_FALSE(provider.get().has_value());

    // Another user has no fetch time of his own yet: his activity is asked for.
    api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    // The event comes after the sign-in because the provider then computes for whoever is signed
    // in at that moment.
    EventBus::eventBus().sendEvent(kEventAccountChange, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
    ASSERT_TRUE(provider.get().has_value());
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("active/home"))->field(QStringLiteral("uid")),
        QStringLiteral("u2"));
}

// Two users of one device: each sees only the activity fetched for him. The device-wide text of
// earlier versions is never shown (it may be the other user's); its owner gets his own again.
TEST_F(HomeActivityProviderTest, EachUserSeesOnlyTheActivityFetchedForHim)
{
    struct Case
    {
        const char *name;
        FakeService::Reply replyToB;
        std::optional<QString> shownToB;
    };
    const Case cases[] = {
        { "B has an activity of his own", FakeService::Reply::ok(activityJson("b1")),
            QStringLiteral("b1") },
        { "B has none", FakeService::Reply::ok(Json()), std::nullopt },
        { "B is refused", FakeService::Reply::error(3, QStringLiteral("no activity")),
            std::nullopt },
        { "B's fetch fails", FakeService::Reply::raw(502, "bad gateway"), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round moves the clock on by 150 seconds in all, so it is set back before the next
        // one.
        clock.setWall(kBannerNowMs);
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        for (const char *key : { "u1_home_activity", "u2_home_activity", "u1_home_activity_refresh",
                 "u2_home_activity_refresh" })
            KV::remove(QString::fromLatin1(key));
        // What an earlier version kept for the device, under a fresh stamp of A's.
        KV::saveSysString(HomeActivityProvider::kStoreKey, storedText(activityJson("old")));
        // A fresh stamp alone does not stop the fetch: without a text of his own A is asked for
        // anyway, which the count of 1 below confirms. The same holds for B and his stamp, one
        // second old.
        KV::saveUserInt(HomeActivityProvider::kRefreshKey, kBannerNowMs);
        // B fetched within the last 6 hours too.
        KV::saveSysInt(QStringLiteral("u2_home_activity_refresh"), kBannerNowMs - 1000);
        // `c` is captured by reference, which holds because the handler is replaced in each round
        // before the next request. The answer depends on the uid sent, so a request made for the
        // wrong user would show the wrong activity.
        api.service.on(QStringLiteral("active/home"), [&c](const FakeService::Request &request) {
            return request.field(QStringLiteral("uid")) == QStringLiteral("u1")
                ? FakeService::Reply::ok(activityJson())
                : c.replyToB;
        });
        api.service.clearRequests();

        HomeActivityProvider provider(UserSession::app());
        QList<std::optional<QString>> shown; // every value the watcher was shown
        auto slot = std::make_unique<QObject>();
        provider.watch(slot.get(), [&shown](const std::optional<HomeActivity> &a) {
            shown.append(a ? std::optional<QString>(a->id) : std::nullopt);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        ASSERT_TRUE(provider.get().has_value());
        EXPECT_EQ(provider.get()->id, QStringLiteral("a1"));
        EXPECT_EQ(fetches(), 1);
        // Computing for A also removes the device-wide text, so it can't turn up later for another
        // user.
        EXPECT_FALSE(KV::containsKey(HomeActivityProvider::kStoreKey));

        // B signs in on the same device; with nothing of his own stored, his is asked for.
        api.signOut();
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
        // Cleared after the sign-out, so the checks below judge only what the watcher is shown
        // from B's sign-in on, including values that appear for a moment during the load.
        shown.clear();
        EventBus::eventBus().sendEvent(kEventAccountChange, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        EXPECT_EQ(fetches(), 2);
        EXPECT_EQ(
            provider.get() ? std::optional<QString>(provider.get()->id) : std::nullopt, c.shownToB);
        EXPECT_FALSE(shown.contains(std::optional<QString>(QStringLiteral("a1"))));
        EXPECT_FALSE(shown.contains(std::optional<QString>(QStringLiteral("old"))));

        // A comes back within the activity's time: his own, read without asking again.
        clock.advance(50 * 1000);
        api.signOut();
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        EventBus::eventBus().sendEvent(kEventAccountChange, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        EXPECT_EQ(fetches(), 2);
        ASSERT_TRUE(provider.get().has_value());
        EXPECT_EQ(provider.get()->id, QStringLiteral("a1"));

        // Once it has ended it is gone for him too.
        clock.advance(100 * 1000);
        provider.refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        EXPECT_FALSE(provider.get().has_value());
        EXPECT_EQ(fetches(), 2);
    }
}

// One device, two users shown the same activity: what A closed is closed for A only, for good
// (his removal key) and for the rest of the run (his run-wide flag, kept while B was signed in).
// The device-wide mark of earlier versions hides nothing from anyone: who closed it is unknown.
TEST_F(HomeActivityProviderTest, ClosingIsTheClosingUsersOwn)
{
    answer(FakeService::Reply::ok(activityJson()));
    // The device-wide mark is set before anything loads, so "a1" showing below proves that this
    // key is not consulted.
    KV::saveSysInt(HomeActivity::getRemoveKey(QStringLiteral("a1")), kBannerNowMs - 1000);
    // The account changes before each event is sent, because the provider's handler works with the
    // session as it finds it.
    const auto switchTo = [this](const char *user, const char *token) {
        api.signOut();
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        api.signIn(QString::fromLatin1(user), QString::fromLatin1(token));
        EventBus::eventBus().sendEvent(kEventAccountChange, true);
    };
    const auto shownId = [](HomeActivityProvider &provider) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
        return provider.get() ? std::optional<QString>(provider.get()->id) : std::nullopt;
    };
    HomeActivityProvider provider(UserSession::app());
    std::unique_ptr<QObject> slot = watch(provider);
    ASSERT_EQ(shownId(provider), QStringLiteral("a1"));
    provider.onClose(*provider.get());
    EXPECT_EQ(shownId(provider), std::nullopt);
    EXPECT_GT(KV::getSysInt(HomeActivityProvider::removeKeyOf(kUser, QStringLiteral("a1")), 0), 0);
    EXPECT_EQ(KV::getSysInt(HomeActivity::getRemoveKey(QStringLiteral("a1"))), kBannerNowMs - 1000)
        << "the old mark is left as it was";

    switchTo("u2", "token-2");
    EXPECT_EQ(shownId(provider), QStringLiteral("a1"));
    // The flag is reported for the user signed in now, so it reads false for B while A's is still
    // kept, and true again once A is back.
    EXPECT_FALSE(provider.closedForRun());
    EXPECT_FALSE(KV::containsKey(
        HomeActivityProvider::removeKeyOf(QStringLiteral("u2"), QStringLiteral("a1"))));

    // A again in the same run: nothing, not even a new activity; B's banner is still his.
    KV::saveSysString(kUserStoreKey, storedText(activityJson("b1")));
    switchTo("u1", "token-1");
    EXPECT_EQ(shownId(provider), std::nullopt);
    EXPECT_TRUE(provider.closedForRun());
    switchTo("u2", "token-2");
    EXPECT_EQ(shownId(provider), QStringLiteral("a1"));

    // The next run: A gets the new activity, never the one he closed; B still sees that one.
    api.settings.reopen();
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    HomeActivityProvider nextRun(UserSession::app());
    std::unique_ptr<QObject> nextSlot = watch(nextRun);
    EXPECT_EQ(shownId(nextRun), QStringLiteral("b1"));
    // The closed activity is back in A's store under a fresh stamp. The new run has no flag for
    // him, so it is his removal key that hides it.
    KV::saveSysString(kUserStoreKey, storedText(activityJson()));
    nextRun.refresh();
    EXPECT_EQ(shownId(nextRun), std::nullopt);
    switchTo("u2", "token-2");
    EXPECT_EQ(shownId(nextRun), QStringLiteral("a1"));
}

// What one user closed for the run is his: the next user's banner shows.
TEST_F(HomeActivityProviderTest, ClosingForTheRunHoldsForTheUserWhoClosed)
{
    // Each user gets a different id, so the final check can't pass by showing A's activity to B.
    api.service.on(QStringLiteral("active/home"), [](const FakeService::Request &request) {
        return FakeService::Reply::ok(activityJson(
            request.field(QStringLiteral("uid")) == QStringLiteral("u1") ? "a1" : "b1"));
    });
    HomeActivityProvider provider(UserSession::app());
    std::unique_ptr<QObject> slot = watch(provider);
    ASSERT_TRUE(provider.get().has_value());
    provider.onClose(*provider.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
    EXPECT_FALSE(provider.get().has_value());

    // B takes over directly, with no sign-out and no event for one in between; the switch of user
    // alone must be enough to leave A's flag behind.
    api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    EventBus::eventBus().sendEvent(kEventAccountChange, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider.isLoading(); }, 5000));
    ASSERT_TRUE(provider.get().has_value());
    EXPECT_EQ(provider.get()->id, QStringLiteral("b1"));
    EXPECT_FALSE(provider.closedForRun());
}

} // namespace
