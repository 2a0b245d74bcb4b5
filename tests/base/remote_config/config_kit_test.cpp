/*
 * Checks how the remote configuration is parsed, fetched, applied and remembered. The plain tests
 * hand JSON straight to the data types. The fixture tests put files on a loopback service, store
 * the current and backup locations in KV, run a pull, and then read hosts, interval, time stamp
 * and location back from where the application reads them. Time comes from a fake clock, so
 * intervals and notice periods pass when a test moves it. A location has to be stored before a
 * pull, or the fetch would not go to the fake service.
 */
#include "base/config/location_host_config.h"
#include "base/config/server_host_config.h"
#include "base/kv/kv.h"
#include "base/remote_config/config_kit.h"
#include "base/utils/app_config.h"
#include "base/utils/secure_url.h"
#include "support/closed_port.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using Reply = FakeService::Reply;

namespace {

constexpr qint64 kNow = 1700000000000LL; // 2023-11-14 22:13:20 UTC
// Notice periods are given in seconds, while the clock and the stored stamp are in milliseconds.
constexpr qint64 kNowSeconds = kNow / 1000;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QByteArray file(const Json &content)
{
    return QByteArray::fromStdString(content.dump());
}

// Runs the fetch to its end on the calling thread. An empty result can mean that the locations
// failed or that the interval held the fetch back; the tests tell these apart by the requests
// received.
std::optional<ConfigKitData> pull()
{
    return QCoro::waitFor(ConfigKit::pull());
}

// The fake service speaks plain http on the loopback address, while locations are otherwise
// required to be https. The exception is a static setting, so the destructor withdraws it for the
// tests that follow.
class ConfigKitTest : public ::testing::Test
{
protected:
    ConfigKitTest() { SecureUrl::setLoopbackHttpAllowed(true); }
    ~ConfigKitTest() override { SecureUrl::setLoopbackHttpAllowed(false); }

    QString url(const QString &path) const { return api.service.url(path).toString(); }
    void setCurrent(const QString &path)
    {
        KV::saveSysString(key(ConfigKit::kCurrentUrlKey), url(path));
    }
    // Stores the list as the text of a JSON array. The URLs are taken as they are, without the
    // service's address put in front, so that unreachable ones can be listed too.
    void setBackups(const QStringList &urls)
    {
        Json list = Json::array();
        for (const QString &u : urls)
            list.push_back(u.toStdString());
        KV::saveSysString(key(ConfigKit::kAllUrlsKey), QString::fromStdString(list.dump()));
    }
    // Paths in the order the requests arrived, repeats included, which lets a test check the order
    // of the tries as well as their number.
    QStringList fetched() const
    {
        QStringList paths;
        for (const auto &request : api.service.requests())
            paths.append(request.path);
        return paths;
    }

    FakeClock clock { kNow };
    FakeApi api;
};

// The period runs from a minute before kNow to an hour after it. Show count, link and build bounds
// are left out so that their defaults can be seen.
Json noticeJson()
{
    return Json { { "noticeId", "n1" }, { "title", "Maintenance" }, { "content", "Tonight" },
        { "startTime", kNowSeconds - 60 }, { "endTime", kNowSeconds + 3600 } };
}

// The null title and the number among the change logs are deliberate: both must be read without
// losing the offer.
Json offerJson(qint64 versionCode)
{
    return Json { { "title", nullptr }, { "versionName", "4.2.0" }, { "versionCode", versionCode },
        { "changeLogs", Json::array({ "Faster lists", 2 }) },
        { "downloadUrl", "https://nelvox.example/download" } };
}

} // namespace

// --- Reading the file ------------------------------------------------------------------------

TEST(ConfigKitData, ReadsEveryKeyAndDropsOnlyTheIncompleteNoticeOrOffer)
{
    const Json full = {
        { "upkitInterval", 3600000 },
        { "apiHost", { "https://a.nelvox.example/", "https://b.nelvox.example/" } },
        { "overseasHost", Json::array() },
        { "resHost", "https://res2.nelvox.example/" },
        { "upkitUrls", { "https://s1.nelvox.example/nx.json" } },
        { "windows", { { "notice", noticeJson() }, { "version", offerJson(1400) } } },
    };
    const std::optional<ConfigKitData> data = ConfigKitData::fromJson(full);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->upkitInterval, 3600000);
    EXPECT_EQ(
        data->apiHost, QStringList({ "https://a.nelvox.example/", "https://b.nelvox.example/" }));
    // An empty list in the file stays an empty list; a missing key gives no list at all, as the
    // check on apiHost further down shows.
    EXPECT_EQ(data->overseasHost, QStringList());
    EXPECT_EQ(data->resHost, "https://res2.nelvox.example/");
    ASSERT_TRUE(data->notice);
    EXPECT_EQ(data->notice->noticeId, "n1");
    EXPECT_EQ(data->notice->maxShowCount, 1);
    EXPECT_TRUE(data->notice->gotoUrl.isNull());
    EXPECT_EQ(data->notice->minVersionCode, -1);
    ASSERT_TRUE(data->version);
    EXPECT_TRUE(data->version->title.isNull());
    EXPECT_EQ(data->version->versionCode, 1400);
    // The number 2 becomes text here, whereas a number among the hosts makes the whole file an
    // error.
    EXPECT_EQ(data->version->changeLogs, QStringList({ "Faster lists", "2" }));

    Json partial = full;
    // The end time and the download address are required. Without them the notice and the offer
    // are dropped, but the rest of the file still counts.
    partial["windows"]["notice"].erase("endTime");
    partial["windows"]["version"].erase("downloadUrl");
    const std::optional<ConfigKitData> rest = ConfigKitData::fromJson(partial);
    ASSERT_TRUE(rest);
    EXPECT_FALSE(rest->notice);
    EXPECT_FALSE(rest->version);
    EXPECT_EQ(rest->upkitInterval, 3600000);

    // Null values of an offer read as their stand-ins; a change log that is no list as none.
    Json nulls = offerJson(1400);
    nulls["versionName"] = nullptr;
    nulls["versionCode"] = nullptr;
    nulls["changeLogs"] = "one line";
    const auto offer = UpgradeVersionInfo::fromJson(nulls);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->versionName, "");
    EXPECT_EQ(offer->versionCode, -1);
    EXPECT_FALSE(offer->changeLogs);

    // One known key is enough for a result. The missing interval reads as -1, while an object
    // without keys gives no result.
    const ConfigKitData defaults = *ConfigKitData::fromJson(Json { { "resHost", "x" } });
    EXPECT_EQ(defaults.upkitInterval, -1);
    EXPECT_FALSE(defaults.apiHost);
    EXPECT_FALSE(ConfigKitData::fromJson(Json::object()));
    EXPECT_FALSE(ConfigKitData::fromJson(Json::array()));
    EXPECT_FALSE(ConfigKitNotice::fromJson(Json::object()));
    // Wrong kinds are errors of the whole file.
    EXPECT_THROW(ConfigKitData::fromJson(Json { { "apiHost", { "https://a.example/", 7 } } }),
        JsonTypeError);
    // A number written as text is not converted.
    EXPECT_THROW(ConfigKitData::fromJson(Json { { "upkitInterval", "60000" } }), JsonTypeError);
}

TEST(ConfigKitData, BuildRangeAndOffersForNewerBuildsOnly)
{
    // Both bounds are inclusive, so 1326 lies within 1300 to 1326 and 1327 does not. A bound of -1
    // is open.
    const struct
    {
        qint64 min, max, build;
        bool in;
    } cases[] = {
        { -1, -1, 1326, true },
        { 1300, 1326, 1326, true },
        { 1300, 1326, 1327, false },
        { 1327, -1, 1326, false },
        { 1326, 0, 1326, true }, // a maximum of 0 is no bound
        { -1, 1325, 1326, false },
        { 0, 1326, 0, true },
    };
    for (const auto &c : cases) {
        BaseConfigKitSubConfig range;
        range.minVersionCode = c.min;
        range.maxVersionCode = c.max;
        EXPECT_EQ(range.inBuildRange(c.build), c.in) << c.min << ".." << c.max << " " << c.build;
    }

    ConfigKitData data;
    EXPECT_FALSE(data.canUpgrade(1326));
    data.version = UpgradeVersionInfo::fromJson(offerJson(1326));
    EXPECT_FALSE(data.canUpgrade(1326)); // the same build is no upgrade
    data.version->versionCode = 1327;
    EXPECT_TRUE(data.canUpgrade(1326));
    // The offer is still newer, 1327 against 1326, but its range applies to the running build, and
    // 1326 lies above the maximum of 1300.
    data.version->maxVersionCode = 1300;
    EXPECT_FALSE(data.canUpgrade(1326));
}

TEST_F(ConfigKitTest, NoticeIsDueWithinItsTimesAndBelowItsShowCount)
{
    ConfigKitNotice notice = *ConfigKitNotice::fromJson(noticeJson());
    notice.maxShowCount = 2;
    EXPECT_TRUE(notice.isEnable(1326));
    clock.setWall((kNowSeconds + 3600) * 1000); // the end second is included
    EXPECT_TRUE(notice.isEnable(1326));
    clock.setWall((kNowSeconds + 3601) * 1000);
    EXPECT_FALSE(notice.isEnable(1326));
    // Goes back inside the period, so that the refusal further down can come from the show count
    // alone.
    clock.setWall(kNow);
    // One show of two leaves the notice due; the second reaches the maximum and ends it.
    notice.markShow();
    EXPECT_TRUE(notice.isEnable(1326));
    notice.markShow();
    EXPECT_FALSE(notice.isEnable(1326));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("configkit_notice_count_n1")), 2);
    // Shows are counted under the notice's id, so the new id starts without any. The refusal then
    // comes from the minimum build 1400 alone.
    notice.minVersionCode = 1400;
    notice.noticeId = "n2";
    EXPECT_FALSE(notice.isEnable(1326));
}

// --- Fetching -------------------------------------------------------------------------------

TEST_F(ConfigKitTest, PullAppliesTheFileAndStoresItsLocationsIntervalAndStamp)
{
    setCurrent("nx.json");
    const QString backup = url("b/nx.json");
    // The first mainland host lacks its closing slash and is expected back with one. The second
    // host, cn3, is not the one used.
    api.service.serveFile("nx.json",
        file({ { "upkitInterval", 3600000 },
            { "apiHost", { "https://cn2.nelvox.example", "https://cn3.nelvox.example/" } },
            { "overseasHost", { "https://g2.nelvox.example/" } },
            { "resHost", "https://res2.nelvox.example/" },
            { "upkitUrls", { url("nx.json").toStdString(), backup.toStdString() } } }));

    const std::optional<ConfigKitData> data = pull();
    ASSERT_TRUE(data);
    EXPECT_EQ(ServerHostConfig::mainlandConfig().getConfigHost(), "https://cn2.nelvox.example/");
    EXPECT_EQ(ServerHostConfig::overseasConfig().getConfigHost(), "https://g2.nelvox.example/");
    EXPECT_EQ(ServerHostConfig::getResUrl("a.svg"), "https://res2.nelvox.example/a.svg");
    EXPECT_EQ(ConfigKit::backupUrls(), QStringList({ url("nx.json"), backup }));
    EXPECT_EQ(KV::getSysInt(key(ConfigKit::kIntervalKey)), 3600000);
    EXPECT_EQ(KV::getSysInt(key(ConfigKit::kStampKey)), kNow);

    const auto request = api.service.lastRequest("nx.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The expected text is put together from the running build's own version, so a new version
    // number does not break the test.
    EXPECT_EQ(request->header("user-agent"),
        "Mozilla/5.0;Nelvox/" + AppConfig::current().versionName.toUtf8() + "("
            + AppConfig::current().buildNumberText().toUtf8() + ");Platform/windows;");
}

TEST_F(ConfigKitTest, IntervalHoldsBackTheNextFetchAndAFileWithoutOneDoesNot)
{
    setCurrent("nx.json");
    api.service.serveFile("nx.json", file({ { "upkitInterval", 3600000 } }));
    ASSERT_TRUE(pull());
    // 10 of the 60 minutes have passed: the pull gives nothing and sends no request.
    clock.advance(10 * 60 * 1000);
    EXPECT_FALSE(pull());
    EXPECT_EQ(api.service.requestCount("nx.json"), 1);
    // 10 + 51 = 61 minutes, just past the interval of 60.
    clock.advance(51 * 60 * 1000);
    api.service.serveFile("nx.json", file({ { "resHost", "https://res3.nelvox.example/" } }));
    ASSERT_TRUE(pull());
    EXPECT_EQ(api.service.requestCount("nx.json"), 2);
    // No interval in the file: -1 is stored and the next start fetches again.
    EXPECT_EQ(KV::getSysInt(key(ConfigKit::kIntervalKey)), -1);
    // The clock has not moved since the last fetch, so the stored -1 is what lets this one
    // through.
    ASSERT_TRUE(pull());
    EXPECT_EQ(api.service.requestCount("nx.json"), 3);
}

TEST_F(ConfigKitTest, BackupLocationsAreTriedOnABadAnswerAndOnAnUnreachableHost)
{
    // Nothing listens on this port, so the connection itself fails and there is no status to
    // judge.
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/nx.json").arg(closedPort());
    const struct
    {
        const char *what;
        QString current;
    } cases[] = {
        { "status 204", url("a/nx.json") },
        { "not JSON", url("c/nx.json") },
        { "unreachable", unreachable },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one service and one store; clearing lets the count of 1 below hold for
        // each case.
        api.service.clearRequests();
        // 204 is a success status, but it brings no file, so the fetch has to move on.
        api.service.serveFile("a/nx.json", QByteArray(), "application/json", 204);
        api.service.serveFile("c/nx.json", "<html>captive portal</html>", "text/html");
        // The interval of 0 keeps this success from holding back the next case, which pulls at the
        // same clock time.
        api.service.serveFile("b/nx.json", file({ { "upkitInterval", 0 } }));
        KV::saveSysString(key(ConfigKit::kCurrentUrlKey), c.current);
        setBackups({ c.current, url("b/nx.json") });

        ASSERT_TRUE(pull());
        // The location that answered becomes the current one, so the next fetch starts there.
        EXPECT_EQ(KV::getSysString(key(ConfigKit::kCurrentUrlKey)), url("b/nx.json"));
        EXPECT_EQ(api.service.requestCount("b/nx.json"), 1);
    }
}

TEST_F(ConfigKitTest, FetchStopsAtTheTryLimitOrWhenTheListComesBackToTheSameLocation)
{
    for (const char *path : { "a/nx.json", "b/nx.json", "c/nx.json", "d/nx.json" })
        api.service.serveFile(path, "busy", "text/plain", 503);

    // Only the current location in the list: one try.
    setCurrent("a/nx.json");
    // The entry after the current location is that location again, so the round ends after one
    // request.
    setBackups({ url("a/nx.json") });
    EXPECT_FALSE(pull());
    EXPECT_EQ(fetched(), QStringList({ "a/nx.json" }));

    // Four locations: three tries, in list order after the current one, cyclically.
    api.service.clearRequests();
    setCurrent("c/nx.json");
    setBackups({ url("a/nx.json"), url("b/nx.json"), url("c/nx.json"), url("d/nx.json") });
    // Starting at c, the order is c, d, then round to a. The limit of three is reached before b.
    EXPECT_FALSE(pull());
    EXPECT_EQ(fetched(), QStringList({ "c/nx.json", "d/nx.json", "a/nx.json" }));

    // No backups at all: one try.
    api.service.clearRequests();
    KV::remove(key(ConfigKit::kAllUrlsKey));
    EXPECT_FALSE(pull());
    EXPECT_EQ(fetched(), QStringList({ "c/nx.json" }));

    // A failed fetch stores nothing.
    EXPECT_EQ(KV::getSysString(key(ConfigKit::kCurrentUrlKey)), url("c/nx.json"));
    // Without a stamp or an interval, a failure does not delay the next attempt.
    EXPECT_FALSE(KV::getSysInt(key(ConfigKit::kStampKey)));
    EXPECT_FALSE(KV::getSysInt(key(ConfigKit::kIntervalKey)));
}

TEST_F(ConfigKitTest, OnlyHttpsHostsAndLocationsAreTakenFromTheFile)
{
    setCurrent("nx.json");
    const QString before = ServerHostConfig::mainlandConfig().getConfigHost();
    api.service.serveFile("nx.json",
        file({ { "apiHost", { "http://cn.evil.example/", "https://cn2.nelvox.example/" } },
            { "overseasHost", { "ftp://g.nelvox.example/" } }, { "resHost", "res.nelvox.example" },
            { "upkitUrls",
                { "http://s1.evil.example/nx.json", "https://s2.nelvox.example/nx.json",
                    "javascript:alert(1)" } } }));
    ASSERT_TRUE(pull());
    // The first host is the one used; one that is not https is ignored, not replaced.
    EXPECT_EQ(ServerHostConfig::mainlandConfig().getConfigHost(), before);
    // The sole overseas host offered is an ftp address, so the built-in host stays in force.
    EXPECT_EQ(ServerHostConfig::overseasConfig().getConfigHost(),
        QString::fromLatin1(ServerHostConfig::kOverseasApiHost));
    EXPECT_EQ(ServerHostConfig::getResUrl(""), QString::fromLatin1(ServerHostConfig::kResHost));
    // Locations are filtered one by one, so the good one survives between two bad ones. This
    // differs from the hosts, where a bad first entry is not passed over for the second.
    EXPECT_EQ(ConfigKit::backupUrls(), QStringList({ "https://s2.nelvox.example/nx.json" }));

    // A stored location that is not https is never fetched: the built-in one is used instead.
    KV::saveSysString(key(ConfigKit::kCurrentUrlKey), "http://s1.evil.example/nx.json");
    EXPECT_EQ(ConfigKit::currentUrl(), QString::fromLatin1(ConfigKit::kDefaultUrl));
}

// --- Notices and upgrade offers ---------------------------------------------------------------

TEST_F(ConfigKitTest, PullKeepsADueNoticeCountingItAndANewerOfferUntilSetAside)
{
    setCurrent("nx.json");
    Json notice = noticeJson();
    notice["maxShowCount"] = 2;
    // Offers are built around the running build, so the test holds for whatever build number the
    // application has.
    const qint64 build = AppConfig::current().buildNumber;
    api.service.serveFile("nx.json",
        file({ { "windows", { { "notice", notice }, { "version", offerJson(build + 1) } } } }));

    // The file names no interval, so three pulls at the same clock time all fetch. Each due notice
    // is counted by the pull: the first two raise the count to 1 and 2, and the third finds the
    // maximum of 2 reached. The offer has no such limit.
    for (int fetch = 1; fetch <= 3; ++fetch) {
        SCOPED_TRACE(fetch);
        const std::optional<ConfigKitData> data = pull();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->notice.has_value(), fetch <= 2);
        ASSERT_TRUE(data->version);
        EXPECT_TRUE(data->offerToShow());
    }
    EXPECT_EQ(KV::getSysInt(QStringLiteral("configkit_notice_count_n1")), 2);

    // "Not Now" sets this version aside.
    const std::optional<ConfigKitData> data = pull();
    data->version->markIgnored();
    // The version code is part of the key, so setting this version aside says nothing about a
    // later one.
    EXPECT_EQ(KV::getSysBool(QStringLiteral("configkit_ignore_version_%1").arg(build + 1)), true);
    EXPECT_FALSE(data->offerToShow());

    // An offer of the running build is dropped.
    api.service.serveFile("nx.json", file({ { "windows", { { "version", offerJson(build) } } } }));
    // Here the pull itself removes the offer, since an equal build number is not an upgrade.
    EXPECT_FALSE(pull()->version);
}
