/*
 * Checks how a command line becomes a run against a chosen service host, and what applying that
 * run changes. The table sends each command line through parseRun and looks at the run, its
 * profile name or the error. The other test applies a run and reads the result back from the host,
 * URL, image and database classes. Those settings are shared by the whole process, so it puts them
 * back at its end.
 */
#include "base/startup/service_run.h"

#include "base/startup/app_command_line.h"

#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/utils/secure_url.h"

#include "support/display_language_scope.h"
#include "support/temp_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, so the options start at index 1 as in the arguments of a real
// process.
QStringList args(std::initializer_list<const char *> list)
{
    QStringList out { QStringLiteral("nelvox") };
    for (const char *a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

// The run of a command line as main makes it: the line read, then its two options checked; an
// error of the line is the error.
ServiceRun::Parsed parseRun(const QStringList &arguments, const QString &password)
{
    const AppCommandLine line = AppCommandLine::parse(arguments);
    // Errors of the line itself, such as a missing value, thus come back in the same field as the
    // errors of ServiceRun::parse, and the table need not tell them apart.
    if (line.action == AppCommandLine::Action::Error)
        return { std::nullopt, line.text };
    return ServiceRun::parse(line.serviceHost, line.signIn, password);
}

} // namespace

TEST(ServiceRun, ReadsTheHostAndTheSignInAndRefusesWhatIsUnsafeOrIncomplete)
{
    // The error fragments in the table are English, so the display language is fixed for the test.
    const DisplayLanguageScope english(QLocale(QLocale::English));
    // The spaces around it are there to be trimmed: a run with an account must hold "secret-12".
    const QString password = QStringLiteral(" secret-12 ");
    const struct
    {
        const char *what;
        QStringList arguments;
        QString password;
        bool run; // a run is given
        QString host; // its host
        QString account;
        QString profile;
        const char *error; // part of the error text, "" for none
    } cases[] = {
        { "nothing given", args({}), password, false, {}, {}, {}, "" },
        { "loopback http with a sign-in",
            args({ "--service-host", "http://127.0.0.1:4711", "--sign-in", "demo@nelvox.example" }),
            password, true, "http://127.0.0.1:4711/", "demo@nelvox.example", "nelvox-local", "" },
        { "the = form, IPv6 loopback", args({ "--service-host=http://[::1]:4711/" }), {}, true,
            "http://[::1]:4711/", {}, "nelvox-local", "" },
        { "https anywhere", args({ "--service-host", "https://staging.nelvox.example/api" }), {},
            true, "https://staging.nelvox.example/api/", {}, "nelvox-staging.nelvox.example", "" },
        { "plain http elsewhere", args({ "--service-host", "http://staging.nelvox.example/" }), {},
            false, {}, {}, {}, "only on a loopback address" },
        { "a name for the loopback", args({ "--service-host", "http://localhost:4711/" }), {},
            false, {}, {}, {}, "only on a loopback address" },
        { "no scheme", args({ "--service-host", "127.0.0.1:4711" }), {}, false, {}, {}, {},
            "http or https URL" },
        { "credentials in the URL", args({ "--service-host", "https://me:pw@staging.example/" }),
            {}, false, {}, {}, {}, "http or https URL" },
        { "host without value", args({ "--service-host" }), {}, false, {}, {}, {},
            "Missing value after '--service-host'" },
        { "an empty host", args({ "--service-host=" }), {}, false, {}, {}, {}, "needs a URL" },
        { "sign-in without its account",
            args({ "--service-host", "http://127.0.0.1:4711/", "--sign-in" }), password, false, {},
            {}, {}, "Missing value after '--sign-in'" },
        { "sign-in without a host", args({ "--sign-in", "demo@nelvox.example" }), password, false,
            {}, {}, {}, "needs --service-host" },
        { "sign-in without a password",
            args(
                { "--service-host", "http://127.0.0.1:4711/", "--sign-in", "demo@nelvox.example" }),
            {}, false, {}, {}, {}, "NELVOX_SIGN_IN_PASSWORD" },
        { "other arguments pass",
            args({ "nelvox://open?x=1", "--service-host", "http://127.0.0.1:1/" }), {}, true,
            "http://127.0.0.1:1/", {}, "nelvox-local", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ServiceRun::Parsed parsed = parseRun(c.arguments, c.password);
        // No run does not have to mean an error: with nothing given, both the run and the error
        // are empty.
        EXPECT_EQ(parsed.run.has_value(), c.run);
        if (*c.error) {
            EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.error)))
                << parsed.error.toStdString();
        } else {
            EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
        }
        // Refused lines end here, as the checks below read through the optional run.
        if (!parsed.run)
            continue;
        EXPECT_EQ(parsed.run->host, c.host);
        EXPECT_EQ(parsed.run->account, c.account);
        EXPECT_EQ(parsed.run->profileName(), c.profile);
        // The password is compared only for runs that sign in.
        if (!c.account.isEmpty()) {
            EXPECT_EQ(parsed.run->password, QStringLiteral("secret-12"));
        }
    }
}

TEST(ServiceRun, ApplyingARunPointsTheRequestsAtItAndLeavesTheOlderDatabaseAlone)
{
    TempSettings settings;
    // A database file of earlier versions in the documents folder, which a normal first start
    // moves in.
    QDir().mkpath(QFileInfo(DBProvider::legacyPath()).absolutePath());
    // Opening creates the file and reset() drops the connection at once, so a real database lies
    // at the old path before the run is applied.
    DBProvider::openDatabase(DBProvider::legacyPath(), QString()).reset();
    ASSERT_TRUE(QFile::exists(DBProvider::legacyPath()));

    const ServiceRun::Parsed parsed
        = parseRun(args({ "--service-host", "http://127.0.0.1:4711/" }), QString());
    ASSERT_TRUE(parsed.run);
    parsed.run->apply();
    EXPECT_EQ(ServerHostConfig::getCurrentHost(), QStringLiteral("http://127.0.0.1:4711/"));
    // The port is part of what is accepted: 4711 passes while 4712 on the same loopback address
    // does not.
    EXPECT_TRUE(SecureUrl::isAccepted(QStringLiteral("http://127.0.0.1:4711/syncv2/pull")));
    EXPECT_FALSE(SecureUrl::isAccepted(QStringLiteral("http://127.0.0.1:4712/")));
    EXPECT_EQ(ImageHostConfig::uploadHost(), QStringLiteral("http://127.0.0.1:4711/upload/"));

    // Asking for the database opens it, which is the moment a move would happen. A move would
    // leave nothing at the old path, so finding both files shows that a new one was made beside
    // it.
    DBProvider::instance().database();
    EXPECT_TRUE(QFile::exists(DBProvider::legacyPath()));
    EXPECT_TRUE(QFile::exists(DBProvider::databasePath()));

    // These values outlive the test. Left as they are, later tests in the same process would go on
    // using the run's host, accepted origin and cached image hosts, and would not move an older
    // database.
    DBProvider::instance().close();
    DBProvider::instance().setMoveLegacyFile(true);
    ServerHostConfig::setRunHost(QString());
    SecureUrl::setLoopbackOrigin(QUrl());
    ImageHostConfig::resetCaches();
}
