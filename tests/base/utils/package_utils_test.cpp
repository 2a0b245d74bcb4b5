/*
 * Checks what the client tells web pages about itself and which addresses it agrees to open.
 * Expected texts are largely built from the current AppConfig, so they follow the build's channel,
 * application id and domains. The page address and the user id together decide whether the user's
 * identity joins the user agent. Opening goes through an installed opener and errors go to a sink;
 * both are shared state, so the tests put in their own and clear the sink when done.
 */
#include "support/fake_clock.h"
#include "support/recording_url_opener.h"
#include "support/temp_settings.h"

#include "base/account/account_manager.h"
#include "base/utils/app_config.h"
#include "base/utils/functions.h"
#include "base/utils/handled_errors.h"
#include "base/utils/open_url.h"
#include "base/utils/package_utils.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The agent expected whenever no identity may be sent. It ends in two semicolons because the
// identity belongs between them and is empty here.
QString signedOutAgent()
{
    const AppConfig &config = AppConfig::current();
    return QStringLiteral(";nxclient=nelvox;os=7;nxmk=") + config.channel
        + QStringLiteral(";nxvc=1326;nxpkg=") + config.applicationId + QStringLiteral(";;");
}

// Needs at least one own domain in the configuration, as first() must not be called on an empty
// list.
QUrl ownPage()
{
    return QUrl(QStringLiteral("https://www.") + AppConfig::current().ownWebDomains.first()
        + QStringLiteral("/help.html"));
}

} // namespace

TEST(PackageUtils, IdentityOfThisBuild)
{
    const PackageInfo info = PackageUtils::getPackageInfoCompat();
    EXPECT_EQ(info.version, "4.1.9");
    EXPECT_EQ(info.buildNumber, "1326");
    EXPECT_EQ(info.buildSignature, "");
    EXPECT_EQ(info.appName, QCoreApplication::applicationName());
    EXPECT_EQ(info.packageName, AppConfig::current().applicationId);
    // The comparison above would also hold for two empty ids, so this makes sure one is
    // configured.
    EXPECT_FALSE(info.packageName.isEmpty());
    EXPECT_FALSE(PackageUtils::getMarket().isEmpty());
}

TEST(PackageUtils, ClientQueryIsAppended)
{
    // The client parameters always start with "&", so an address without a query gets "?&" and one
    // with a query just "&".
    EXPECT_EQ(PackageUtils::beautyWebUrl("https://h.example/a?x=1"),
        "https://h.example/a?x=1&nxclient=nelvox&nxvc=1326&os=7");
    EXPECT_EQ(PackageUtils::beautyWebUrl("https://h.example/a"),
        "https://h.example/a?&nxclient=nelvox&nxvc=1326&os=7");
    // A fragment stays last, so the page still receives the query.
    EXPECT_EQ(PackageUtils::beautyWebUrl("https://h.example/a#faq"),
        "https://h.example/a?&nxclient=nelvox&nxvc=1326&os=7#faq");
}

TEST(PackageUtils, SignedOutUserAgentCarriesOnlyTheWebParameters)
{
    EXPECT_EQ(PackageUtils::getWebViewUserAgent(ownPage(), QString()), signedOutAgent());
}

TEST(PackageUtils, UserIdentityGoesOnlyToTheServicesOwnHttpsPages)
{
    // The clock counts milliseconds but the agent carries whole seconds, cut off and not rounded:
    // 1700000000999 becomes 1700000000.
    FakeClock clock(1700000000999LL);
    const AppConfig &config = AppConfig::current();
    const QString user = QStringLiteral("u123abc");
    const QString agent = PackageUtils::getWebViewUserAgent(ownPage(), user);
    // The order of the parts matters to the hash. The user id goes in bare, without the prefix and
    // suffix that surround it in uid, and the seconds must be the same ones sent as time.
    const QString proof = md5_encode(
        config.webSignWord + user + config.webSignNumber + QStringLiteral("1700000000"));
    // Taking off the last semicolon lets the identity fill the gap between the two; its own
    // closing semicolon then ends the agent.
    EXPECT_EQ(agent,
        signedOutAgent().chopped(1) + QStringLiteral("uid=") + config.webUidPrefix + user
            + config.webUidSuffix + QStringLiteral(";uenc=") + proof
            + QStringLiteral(";time=1700000000;"));

    const QString own = config.ownWebDomains.first();
    // Several of these contain the own domain as text without being hosted there, so searching the
    // address for it would not do. The scheme and the parsed host have to decide, and the host
    // must equal the domain or end in a dot followed by it.
    const QString outside[] = {
        QStringLiteral("http://www.") + own + QStringLiteral("/help.html"), // not https
        QStringLiteral("https://feedback.example/"), // another site
        QStringLiteral("https://evil") + own + QStringLiteral("/"), // look-alike name
        QStringLiteral("https://") + own + QStringLiteral(".evil.example/"), // own name as a label
        QStringLiteral("https://evil.example/?next=https://www.") + own,
        QStringLiteral("https://www.") + own + QStringLiteral("@evil.example/"), // user info
        QStringLiteral("file:///home/me/page.html"),
        QString(),
    };
    for (const QString &address : outside) {
        EXPECT_EQ(PackageUtils::getWebViewUserAgent(QUrl(address), user), signedOutAgent())
            << address.toStdString();
    }
    // The domain itself, a subdomain, and any letter case are the service's own.
    EXPECT_TRUE(PackageUtils::isOwnWebPage(QUrl(QStringLiteral("https://") + own)));
    EXPECT_TRUE(PackageUtils::isOwnWebPage(
        QUrl(QStringLiteral("HTTPS://Help.") + own.toUpper() + QStringLiteral("/x"))));
}

TEST(PackageUtils, DebugEntryOnlyForDebugUsers)
{
    EXPECT_FALSE(PackageUtils::showDebugInfo(QString()));
    EXPECT_FALSE(PackageUtils::showDebugInfo(QStringLiteral("someone")));
    for (const QString &id : AppConfig::current().debugUserIds)
        EXPECT_TRUE(PackageUtils::showDebugInfo(id));
}

TEST(OpenUrl, OpensWebAddressesWithTheClientQuery)
{
    RecordingUrlOpener opener;
    EXPECT_TRUE(openUrl("https://h.example/about"));
    // Passing false opens the address as given; by default the client query is added.
    EXPECT_TRUE(openUrl("https://h.example/raw?a=1", false));
    // Stops the test if an address is missing, because the indexing below would run past the end
    // of the list.
    ASSERT_EQ(opener.opened().size(), 2);
    EXPECT_EQ(
        opener.opened()[0].toString(), "https://h.example/about?&nxclient=nelvox&nxvc=1326&os=7");
    EXPECT_EQ(opener.opened()[1].toString(), "https://h.example/raw?a=1");
}

TEST(OpenUrl, RefusesAddressesThatAreNotWebPages)
{
    RecordingUrlOpener opener;
    QStringList reports;
    // The sink refers to a local list, so it has to be replaced before the test returns; a later
    // report would otherwise write to a destroyed object.
    HandledErrors::setSink([&reports](const QString &text) { reports.append(text); });
    // Local paths, other schemes, an empty text and an https address without a host all have to be
    // turned down before the opener is asked to open anything.
    const char *const refused[] = { "file:///etc/passwd", "/usr/bin/xterm", "smb://host/share",
        "javascript:alert(1)", "", "https://" };
    for (const char *address : refused)
        EXPECT_FALSE(openUrl(QString::fromUtf8(address), false)) << address;
    EXPECT_TRUE(opener.opened().isEmpty());
    // Turning down an address is an ordinary answer, so nothing is reported as an error either.
    EXPECT_TRUE(reports.isEmpty());
    HandledErrors::setSink({});
}

namespace {

// Installs itself when built and clears the installed opener when destroyed, so the enclosing
// block sets how long it is in use. It accepts an address and then throws while opening, which
// leads openUrl into its error handling.
class ThrowingOpener final : public UrlOpener
{
public:
    ThrowingOpener() { UrlOpener::install(this); }
    ~ThrowingOpener() override { UrlOpener::install(nullptr); }
    bool canOpen(const QUrl &) const override { return true; }
    bool open(const QUrl &) override { throw std::runtime_error("no browser"); }
};

// The counterpart that declines in canOpen but would succeed in open, so a false from openUrl
// shows that canOpen's answer was respected.
class RefusingOpener final : public UrlOpener
{
public:
    RefusingOpener() { UrlOpener::install(this); }
    ~RefusingOpener() override { UrlOpener::install(nullptr); }
    bool canOpen(const QUrl &) const override { return false; }
    bool open(const QUrl &) override { return true; }
};

} // namespace

TEST(OpenUrl, FailuresAreReportedAndAnswerFalse)
{
    QStringList reports;
    HandledErrors::setSink([&reports](const QString &text) { reports.append(text); });
    {
        // The inner block ends this opener's life, and with it its installation, before the next
        // one is installed.
        ThrowingOpener opener;
        EXPECT_FALSE(openUrl("https://h.example/a", false));
    }
    ASSERT_EQ(reports.size(), 1);
    // The report names both the address and the exception's text, and the exception itself must
    // not leave openUrl.
    EXPECT_EQ(reports[0], "openUrl failed: url=https://h.example/a ex=no browser");
    {
        RefusingOpener opener;
        EXPECT_FALSE(openUrl("https://h.example/a"));
    }
    EXPECT_EQ(reports.size(), 1); // "cannot open" is an answer, not an error
    HandledErrors::setSink({});
}

TEST(PackageUtils, SignedInMeansAUserAndAToken)
{
    TempSettings settings;
    FakeClock clock(1700000000000LL);
    const QString debugUser = AppConfig::current().debugUserIds.first();
    User user;
    user.id = debugUser;
    // Asks the account manager again at each use, since the answer changes between the two logins
    // below.
    const auto signedIn = [] { return AccountManager::accountManager().signedInUserId(); };

    AccountManager::accountManager().onPreLogin(user, std::nullopt); // no token: signed out
    EXPECT_EQ(PackageUtils::getWebViewUserAgent(ownPage(), signedIn()), signedOutAgent());
    EXPECT_FALSE(PackageUtils::showDebugInfo(signedIn()));

    // The same user as before, so the token alone makes the difference.
    AccountManager::accountManager().onPreLogin(user, QStringLiteral("token"));
    EXPECT_TRUE(
        PackageUtils::getWebViewUserAgent(ownPage(), signedIn())
            .contains(QStringLiteral("uid=") + AppConfig::current().webUidPrefix + debugUser));
    // Being signed in does not change which sites may receive the identity: another site still
    // gets the signed-out agent.
    EXPECT_EQ(PackageUtils::getWebViewUserAgent(
                  QUrl(QStringLiteral("https://other.example/")), signedIn()),
        signedOutAgent());
    EXPECT_TRUE(PackageUtils::showDebugInfo(signedIn()));
}
