/*
 * Pins down how the API host is picked: the run's own host first, then the selected route, then
 * the pushed host, then the default. A check sets up a state, through the updaters or straight in
 * KV, and reads back what the getters make of it; a direct KV write is followed by resetCaches()
 * before the read. The region mark chooses between a mainland and an overseas set, each with its
 * own keys. TempSettings stands first in each test because these choices are kept in the settings.
 */
#include "base/config/image_host_config.h"
#include "base/config/location_host_config.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/secure_url.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The hosts are declared as C strings; these copies can be compared with the QString results
// directly.
const QString kMain = QString::fromLatin1(ServerHostConfig::kMainApiHost);
const QString kOverseas = QString::fromLatin1(ServerHostConfig::kOverseasApiHost);

} // namespace

TEST(ServerHostConfig, BuiltInHostsWhenNothingIsStored)
{
    TempSettings settings;
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), kMain);
    // getResUrl() puts the name directly behind the resource host, so the host has to bring its
    // own "/".
    EXPECT_EQ(ServerHostConfig::getResUrl(QStringLiteral("ic_fee.svg")),
        QString::fromLatin1(ServerHostConfig::kResHost) + QStringLiteral("ic_fee.svg"));
    for (const char *host : { ServerHostConfig::kMainApiHost, ServerHostConfig::kBackupApiHost,
             ServerHostConfig::kOverseasApiHost, ServerHostConfig::kResHost }) {
        const QString h = QString::fromLatin1(host);
        EXPECT_TRUE(
            h.startsWith(QStringLiteral("https://")) && h.endsWith(QStringLiteral(".example/")))
            << host;
    }
    // QString compares a null and an empty text as equal, so these two checks accept either one as
    // "nothing chosen".
    EXPECT_EQ(ServerHostConfig::getSelectHost(), QString());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), QString());
}

// Each row gives the two stored values and the host that must win. In the last row both are
// present and the selected route beats the pushed one; the rows without a trailing "/" also show
// that reading adds it, even behind a path such as "/v2".
TEST(ServerHostConfig, SelectedBeatsConfiguredBeatsDefault)
{
    TempSettings settings;
    const struct
    {
        const char *what;
        QString configured;
        QString selected;
        QString expected;
    } cases[] = {
        { "default", {}, {}, kMain },
        { "configured", "https://push.example/v2", {}, "https://push.example/v2/" },
        { "selected alone", {}, "https://route.example/", "https://route.example/" },
        { "selected", "https://push.example/", "https://route.example", "https://route.example/" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Stored as an earlier run or another writer left them (possibly without the "/").
        KV::saveSysString(QStringLiteral("configkit__api_host"),
            c.configured.isEmpty() ? std::nullopt : std::optional<QString>(c.configured));
        KV::saveSysString(QStringLiteral("select_api_host"),
            c.selected.isEmpty() ? std::nullopt : std::optional<QString>(c.selected));
        // The keys were written past ServerHostConfig, so its cached hosts are dropped to make the
        // next call read them.
        ServerHostConfig::resetCaches();
        EXPECT_EQ(ServerHostConfig::getCurrentHost(), c.expected);
    }

    // Selecting "" goes back to the configured host, which the next request uses.
    int clients = 0;
    // Installed after the table has run, so the count covers the one update below.
    ServerHostConfig::setHttpClientResetHook([&] { ++clients; });
    ServerHostConfig::updateSelectHost(QString());
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://push.example/"));
    // An empty selection removes the key instead of storing an empty text.
    EXPECT_FALSE(KV::containsKey(QStringLiteral("select_api_host")));
    EXPECT_EQ(clients, 1);
}

// The updaters store the host with its trailing "/" already added, so the stored text is checked
// here as well as the result of the getters. No resetCaches() is needed after an updater.
TEST(ServerHostConfig, PushedHostsAreNormalisedOnWrite)
{
    TempSettings settings;
    int clients = 0;
    ServerHostConfig::setHttpClientResetHook([&] { ++clients; });
    ServerHostConfig::updateConfigHost(QStringLiteral("https://push.example"));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://push.example/"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("configkit__api_host")),
        QStringLiteral("https://push.example/"));
    ServerHostConfig::updateOverSeasConfigHost(QStringLiteral("https://far.example/api"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("configkit_overseas_api_host")),
        QStringLiteral("https://far.example/api/"));
    ServerHostConfig::updateResHost(QStringLiteral("https://cdn.example"));
    EXPECT_EQ(ServerHostConfig::getResUrl(QStringLiteral("a.png")),
        QStringLiteral("https://cdn.example/a.png"));
    // Selecting a route calls the hook at once; the three pushes above leave the count at 0.
    EXPECT_EQ(clients, 0) << "a pushed host waits for the next client";

    // An empty push falls back to the built-in host instead of a bare "/".
    ServerHostConfig::updateConfigHost(QString());
    ServerHostConfig::updateResHost(QString());
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), kMain);
    EXPECT_EQ(ServerHostConfig::getResUrl(QStringLiteral("a.png")),
        QString::fromLatin1(ServerHostConfig::kResHost) + QStringLiteral("a.png"));
    // The same rule on the reading side: an empty text already in the store counts as no host.
    KV::saveSysString(QStringLiteral("configkit__api_host"), QString());
    ServerHostConfig::resetCaches();
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), kMain);

    // The settings' "api_host" replaces the built-in mainland default.
    KV::saveSysString(QStringLiteral("api_host"), QStringLiteral("https://own.example"));
    ServerHostConfig::resetCaches();
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://own.example/"));
    EXPECT_EQ(ServerHostConfig::mainlandConfig().hostList(),
        (QStringList { QString::fromLatin1(ServerHostConfig::kBackupApiHost),
            QStringLiteral("https://own.example/") }));
}

// Follows one mainland route and one overseas route through a switch there and back. The two are
// kept under different keys, "select_api_host" and "overseasselect_api_host", so a change in one
// region must leave the other alone.
TEST(ServerHostConfig, RegionSwitchChangesTheHostSet)
{
    TempSettings settings;
    int clients = 0;
    QStringList log;
    ServerHostConfig::setHttpClientResetHook([&] { ++clients; });
    // Writes each change as "from>to" using the location marks. The mainland has an empty mark, so
    // going overseas reads ">xp" and coming back reads "xp>".
    ImageHostConfig::setLocationLogger(
        [&](const QString &from, const QString &to) { log << from + QLatin1Char('>') + to; });
    ServerHostConfig::updateSelectHost(QStringLiteral("https://route.example/"));
    EXPECT_EQ(clients, 1);

    ImageHostConfig::updateLocation(true);
    EXPECT_TRUE(ImageHostConfig::isOverseas());
    EXPECT_EQ(KV::getSysString(QStringLiteral("client_location_mark")), QStringLiteral("xp"));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), kOverseas) << "each region keeps its route";
    // One reset came from selecting the route and the second from the switch of region, since both
    // change the host in use.
    EXPECT_EQ(clients, 2);
    EXPECT_EQ(ServerHostConfig::currentConfig().hostList(), QStringList { kOverseas });

    ServerHostConfig::updateSelectHost(QStringLiteral("https://far-route.example"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("overseasselect_api_host")),
        QStringLiteral("https://far-route.example/"));

    // Going back removes the mark instead of writing a mainland one, and the route chosen before
    // the switch applies again.
    ImageHostConfig::updateLocation(false);
    EXPECT_FALSE(KV::containsKey(QStringLiteral("client_location_mark")));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://route.example/"));
    EXPECT_EQ(log, (QStringList { QStringLiteral(">xp"), QStringLiteral("xp>") }));

    settings.reopen();
    // With no mark in the store the region reads as the mainland.
    EXPECT_FALSE(ImageHostConfig::isOverseas());
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://route.example/"));
}

// The list ends with a default entry whose host is empty; passed to updateSelectHost(), that empty
// text clears the selection. The labels come from the texts of S, so the language is loaded before
// each list is asked for.
TEST(ServerHostConfig, RouteChoicesOfEachRegion)
{
    TempSettings settings;
    S::load(QLocale(QLocale::English));
    EXPECT_EQ(ServerHostConfig::getSelectHostList(),
        (QList<Host> { { "Route (client-backup)", ServerHostConfig::kBackupApiHost },
            { "Route (client-api)", ServerHostConfig::kMainApiHost }, { "Default", "" } }));
    EXPECT_EQ(ImageHostConfig::getLocationName(), QStringLiteral("Chinese mainland"));

    ImageHostConfig::updateLocation(true);
    S::load(QLocale(QLocale::Chinese));
    EXPECT_EQ(ServerHostConfig::getSelectHostList(),
        (QList<Host> {
            { "线路（client-global）", ServerHostConfig::kOverseasApiHost }, { "默认", "" } }));
    EXPECT_EQ(ImageHostConfig::getLocationName(), QStringLiteral("非中国大陆"));

    // The territory decides, not the language: Chinese in China is not overseas, Chinese in Taiwan
    // is.
    EXPECT_FALSE(ImageHostConfig::maybeOverseas(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_TRUE(ImageHostConfig::maybeOverseas(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    EXPECT_TRUE(ImageHostConfig::maybeOverseas(QLocale(QLocale::English, QLocale::UnitedStates)));
}

// The proxy is kept as given, host and port without a scheme. Setting it resets the client, it
// survives reopening the settings, and an empty text removes its key.
TEST(ServerHostConfig, ProxyIsKeptAndRenewsTheClient)
{
    TempSettings settings;
    int clients = 0;
    ServerHostConfig::setHttpClientResetHook([&] { ++clients; });
    ServerHostConfig::setServerProxy(QStringLiteral("127.0.0.1:8888"));
    EXPECT_EQ(ServerHostConfig::getServerProxy(), QStringLiteral("127.0.0.1:8888"));
    EXPECT_EQ(clients, 1);
    settings.reopen();
    EXPECT_EQ(ServerHostConfig::getServerProxy(), QStringLiteral("127.0.0.1:8888"));
    ServerHostConfig::setServerProxy(QString());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), QString());
    EXPECT_FALSE(KV::containsKey(QStringLiteral("server_proxy")));
}

// Hosts are checked when they are read, so a value that got into the store some other way is still
// refused. A refused value counts as absent and the next source in order is asked. A row writes
// one key and gives both the API host and the resource host expected, which shows that a bad value
// in one leaves the other alone.
TEST(ServerHostConfig, OnlyHttpsHostsAreUsedWhereverTheyAreRead)
{
    TempSettings settings;
    const QString kRes = QString::fromLatin1(ServerHostConfig::kResHost);
    const struct
    {
        const char *what;
        const char *key;
        QString stored;
        QString expectedApi;
        QString expectedRes;
    } cases[] = {
        { "selected https route", "select_api_host", "https://route.example",
            "https://route.example/", kRes },
        { "selected http route", "select_api_host", "http://route.example/", kMain, kRes },
        { "selected route without scheme", "select_api_host", "route.example", kMain, kRes },
        { "selected loopback http", "select_api_host", "http://127.0.0.1:8080/", kMain, kRes },
        { "pushed http host", "configkit__api_host", "http://push.example/", kMain, kRes },
        { "pushed ftp host", "configkit__api_host", "ftp://push.example/", kMain, kRes },
        { "pushed https host", "configkit__api_host", "https://push.example",
            "https://push.example/", kRes },
        { "own http default", "api_host", "http://own.example/", kMain, kRes },
        { "http resource host", "configkit_res_host", "http://cdn.example/", kMain, kRes },
        { "https resource host", "configkit_res_host", "https://cdn.example", kMain,
            "https://cdn.example/" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A row must not inherit the previous row's host: a route left in "select_api_host", for
        // instance, would hide the pushed host of a later row.
        for (const char *key :
            { "select_api_host", "configkit__api_host", "api_host", "configkit_res_host" })
            KV::remove(QString::fromLatin1(key));
        KV::saveSysString(QString::fromLatin1(c.key), c.stored);
        ServerHostConfig::resetCaches();
        EXPECT_EQ(ServerHostConfig::getCurrentHost(), c.expectedApi);
        // An empty name returns the bare resource host.
        EXPECT_EQ(ServerHostConfig::getResUrl(QString()), c.expectedRes);
        EXPECT_TRUE(ServerHostConfig::getCurrentHost().startsWith(QStringLiteral("https://")));
    }

    // A refused route falls back to the pushed host, not straight to the built-in one; the
    // overseas set follows the same rule.
    KV::remove(QStringLiteral("configkit_res_host"));
    KV::saveSysString(
        QStringLiteral("configkit__api_host"), QStringLiteral("https://push.example/"));
    KV::saveSysString(QStringLiteral("select_api_host"), QStringLiteral("http://route.example/"));
    KV::saveSysString(
        QStringLiteral("configkit_overseas_api_host"), QStringLiteral("http://far.example/"));
    ServerHostConfig::resetCaches();
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://push.example/"));
    // The overseas set can be asked directly, without switching the region. Its pushed http host
    // is refused, which leaves the built-in one.
    EXPECT_EQ(ServerHostConfig::overseasConfig().getCurrentHost(), kOverseas);

    // Writers refuse such hosts too, and keep what was there.
    ServerHostConfig::updateSelectHost(QStringLiteral("https://route.example/"));
    ServerHostConfig::updateSelectHost(QStringLiteral("http://route.example/"));
    ServerHostConfig::updateConfigHost(QStringLiteral("http://other.example/"));
    ServerHostConfig::updateResHost(QStringLiteral("http://cdn.example/"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("select_api_host")),
        QStringLiteral("https://route.example/"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("configkit__api_host")),
        QStringLiteral("https://push.example/"));
    // The key was removed above, so its absence shows that the refused resource host was not
    // written at all.
    EXPECT_FALSE(KV::containsKey(QStringLiteral("configkit_res_host")));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://route.example/"));
}

// A host set for the run beats even the selected route, so a valid route is stored first to have
// something to beat. Plain http passes only for the loopback origin registered with SecureUrl.
TEST(ServerHostConfig, TheRunsHostComesFirstIsNeverStoredAndMustPassTheHttpsRule)
{
    TempSettings settings;
    ServerHostConfig::updateSelectHost(QStringLiteral("https://route.example/"));
    int clientResets = 0;
    ServerHostConfig::setHttpClientResetHook([&clientResets] { ++clientResets; });

    EXPECT_FALSE(ServerHostConfig::setRunHost(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_FALSE(ServerHostConfig::setRunHost(QStringLiteral("http://staging.example/")));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://route.example/"));
    EXPECT_EQ(clientResets, 0);

    // From here the same text that was refused above is accepted, and it gets its trailing "/"
    // like other hosts.
    SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("http://127.0.0.1:8080/")));
    ASSERT_TRUE(ServerHostConfig::setRunHost(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(clientResets, 1);
    ASSERT_TRUE(ServerHostConfig::setRunHost(QStringLiteral("https://staging.example")));
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://staging.example/"));
    // Searches the whole store for the run's host, whatever key it might have been written under.
    for (const QString &key : KV::keys())
        EXPECT_NE(KV::getSysString(key, QString()), QStringLiteral("https://staging.example/"))
            << key.toStdString();

    // An empty text ends the run's host, and the stored route underneath applies again.
    ServerHostConfig::setRunHost(QString());
    SecureUrl::setLoopbackOrigin(QUrl());
    ServerHostConfig::setHttpClientResetHook(nullptr);
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("https://route.example/"));
}
