#include "base/account/account_manager.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/json.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

void signIn(const QString &id)
{
    User user;
    user.id = id;
    AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-") + id);
}

} // namespace

TEST(LocalAuthKit, ModeComesFromThePerUserSettings)
{
    TempSettings settings;
    LocalAuthKit::init();
    EXPECT_EQ(LocalAuthKit::securityType(), -1);
    EXPECT_TRUE(LocalAuthKit::isNotSet());

    // The legacy biometric flag alone means mode 1, and nothing is written back.
    KV::saveUserBool(QStringLiteral("isBioAuthOpen"), true);
    LocalAuthKit::init();
    EXPECT_EQ(LocalAuthKit::securityType(), 1);
    EXPECT_FALSE(KV::containsKey(QStringLiteral("securityProtect")));

    // The lock belongs to one user.
    KV::remove(QStringLiteral("isBioAuthOpen"));
    KV::remove(QStringLiteral("securityProtect"));
    signIn(QStringLiteral("u1"));
    LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));
    signIn(QStringLiteral("u2"));
    LocalAuthKit::init();
    EXPECT_TRUE(LocalAuthKit::isNotSet());
    signIn(QStringLiteral("u1"));
    LocalAuthKit::init();
    EXPECT_EQ(LocalAuthKit::securityType(), 2);
}

// Every kind of JSON value that a settings file can hold under the lock mode: the known modes
// are taken as they are, anything else present locks with the code, and the stored value is
// never changed (it stays in the file through later writes).
TEST(LocalAuthKit, AStoredModeThatIsNoKnownModeLocksWithTheCodeAndIsKept)
{
    const struct
    {
        const char *stored; // the JSON value under "u1_securityProtect"; null: absent
        int mode;
    } cases[] = {
        { nullptr, -1 },
        { "-1", -1 },
        { "1", 1 },
        { "2", 2 },
        { "3", 3 },
        { "0", 2 },
        { "7", 2 },
        { "4294967295", 2 }, // would narrow to -1
        { "2.5", 2 },
        { "2.0", 2 },
        { R"("2")", 2 },
        { "null", 2 },
        { "true", 2 },
        { "[]", 2 },
        { "{}", 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        TempSettings settings;
        signIn(QStringLiteral("u1"));
        AccountManager::accountManager().afterLogin();
        KV::close();
        Json values = Json::object();
        {
            QFile file(settings.settingsFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            values = Json::parse(file.readAll().toStdString())["values"];
        }
        if (c.stored)
            values["u1_securityProtect"] = Json::parse(c.stored);
        {
            QFile file(settings.settingsFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(
                QByteArray::fromStdString(Json { { "format", 1 }, { "values", values } }.dump()));
        }
        settings.reopen();
        ASSERT_EQ(KV::userScope(), QStringLiteral("u1"));

        LocalAuthKit::init();
        EXPECT_EQ(LocalAuthKit::securityType(), c.mode);
        EXPECT_EQ(LocalAuthKit::isNotSet(), c.mode == -1);

        KV::saveSysString(QStringLiteral("another"), QStringLiteral("write"));
        QFile file(settings.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Json after = Json::parse(file.readAll().toStdString())["values"];
        if (c.stored)
            EXPECT_EQ(after["u1_securityProtect"], Json::parse(c.stored)) << "kept as stored";
        else
            EXPECT_FALSE(after.contains("u1_securityProtect"));
    }
}

TEST(LocalAuthKit, LockIsDueAfterAMinuteOnEitherClock)
{
    FakeClock clock;
    EXPECT_TRUE(LocalAuthKit::needAuth(AuthStamp::never()));

    const AuthStamp unlocked = AuthStamp::now();
    clock.advance(60000);
    EXPECT_FALSE(LocalAuthKit::needAuth(unlocked)) << "exactly a minute is not yet due";
    clock.advance(1);
    EXPECT_TRUE(LocalAuthKit::needAuth(unlocked));

    // Setting the system clock back does not keep the lock away.
    const AuthStamp left = AuthStamp::now();
    clock.setWall(clock.wallMs() - 24 * 3600 * 1000);
    clock.advance(60001);
    EXPECT_TRUE(LocalAuthKit::needAuth(left));

    // Nor does a sleeping machine, whose monotonic clock stands still.
    const AuthStamp beforeSleep = AuthStamp::now();
    clock.setWall(clock.wallMs() + 2 * 3600 * 1000);
    EXPECT_TRUE(LocalAuthKit::needAuth(beforeSleep));

    // A short absence stays unlocked even when the wall clock went back meanwhile.
    const AuthStamp shortly = AuthStamp::now();
    clock.advance(30000);
    clock.setWall(clock.wallMs() - 3600 * 1000);
    EXPECT_FALSE(LocalAuthKit::needAuth(shortly));
}

TEST(LocalAuthKit, CodeIsStoredAsASaltedDigest)
{
    TempSettings settings;
    signIn(QStringLiteral("u1"));
    LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));
    EXPECT_EQ(LocalAuthKit::securityType(), 2);
    EXPECT_EQ(KV::getUserInt(QStringLiteral("securityProtect")), 2);
    const QString stored = LocalAuthKit::getSecurityCode();
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QStringLiteral("4321")));
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QString()));
    EXPECT_NE(LocalAuthKit::digestCode(QStringLiteral("1234")), stored) << "salted";

    // Mode 3 without a code keeps the code; mode 1 (no biometrics here) and unknown modes
    // change nothing.
    LocalAuthKit::saveSecurityType(3);
    EXPECT_EQ(LocalAuthKit::getSecurityCode(), stored);
    EXPECT_EQ(LocalAuthKit::securityType(), 3);
    LocalAuthKit::saveSecurityType(1);
    LocalAuthKit::saveSecurityType(5);
    EXPECT_EQ(LocalAuthKit::securityType(), 3);
    EXPECT_EQ(KV::getUserInt(QStringLiteral("securityProtect")), 3);

    // None removes the code and the legacy flag, whatever mode they belonged to.
    KV::saveUserBool(QStringLiteral("isBioAuthOpen"), true);
    LocalAuthKit::saveSecurityType(-1);
    EXPECT_TRUE(LocalAuthKit::isNotSet());
    EXPECT_EQ(KV::getUserInt(QStringLiteral("securityProtect")), -1);
    EXPECT_FALSE(KV::getUserString(QStringLiteral("securityPinCode")).has_value());
    EXPECT_FALSE(KV::getUserInt(QStringLiteral("isBioAuthOpen")).has_value());
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
}

TEST(LocalAuthKit, CodeKeptInTheClearByEarlierVersionsIsReplacedOnFirstMatch)
{
    TempSettings settings;
    KV::saveUserString(QStringLiteral("securityPinCode"), QStringLiteral("0420"));
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QStringLiteral("0421")));
    EXPECT_EQ(LocalAuthKit::getSecurityCode(), QStringLiteral("0420")) << "no match, no change";
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("0420")));
    EXPECT_NE(LocalAuthKit::getSecurityCode(), QStringLiteral("0420"));
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("0420")));
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QStringLiteral("0421")));
}

TEST(LocalAuthKit, NoBiometricCheckOnThisPlatform)
{
    S::load(QLocale(QLocale::English));
    RecordingToasts toasts;
    EXPECT_FALSE(LocalAuthKit::isSecurityBioSupported());
    EXPECT_EQ(LocalAuthKit::showBioAuth(), 0);
    ASSERT_EQ(toasts.requests().size(), 1);
    EXPECT_EQ(toasts.requests()[0].message,
        QStringLiteral("Fingerprint/Face recognition not supported on this device"));
    ASSERT_TRUE(toasts.requests()[0].gravity.has_value());
    EXPECT_EQ(toasts.requests()[0].gravity->alignment, Qt::AlignTop | Qt::AlignHCenter);
    EXPECT_EQ(toasts.requests()[0].gravity->offset, QPoint(0, 75));
    LocalAuthKit::showBioAuth(ToastGravity { Qt::AlignCenter, QPoint() });
    EXPECT_EQ(toasts.requests()[1].gravity->alignment, Qt::AlignCenter);
}

TEST(LocalAuthKit, DamagedDigestNeverMatches)
{
    const QString good = LocalAuthKit::digestCode(QStringLiteral("1234"));
    EXPECT_TRUE(LocalAuthKit::verifyDigest(QStringLiteral("1234"), good));
    QString otherScheme = good;
    otherScheme.replace(0, 6, QStringLiteral("md5xxx"));
    for (const QString &bad : { QString(), QStringLiteral("pbkdf2_sha256$1$$"), otherScheme,
             good.left(good.size() - 8), QStringLiteral("pbkdf2_sha256$-5$AAAA$AAAA") }) {
        EXPECT_FALSE(LocalAuthKit::verifyDigest(QStringLiteral("1234"), bad)) << bad.toStdString();
    }
}

TEST(LocalAuthKit, ADamagedModeLocksAndADamagedBiometricFlagIsOff)
{
    TempSettings settings;
    const QString mode = QStringLiteral("securityProtect");
    const QString bio = QStringLiteral("isBioAuthOpen");
    struct Case
    {
        const char *name;
        std::function<void()> store;
        int expected;
    };
    const Case cases[] = {
        { "mode as a text", [&] { KV::setString(mode, QStringLiteral("-1")); }, 2 },
        { "mode as a double", [&] { KV::setDouble(mode, 2.0); }, 2 },
        { "none as a double", [&] { KV::setDouble(mode, -1.0); }, 2 },
        // Narrowed to int these would read -1 (none) and 2; they lock with the code.
        { "mode beyond int that narrows to none", [&] { KV::setInt(mode, 4294967295LL); }, 2 },
        { "mode beyond int that narrows to a code", [&] { KV::setInt(mode, 4294967298LL); }, 2 },
        { "biometric flag as a text", [&] { KV::setString(bio, QStringLiteral("1")); }, -1 },
        { "biometric flag junk beside a code mode",
            [&] {
                KV::setInt(mode, 2);
                KV::setDouble(bio, 1.0);
            },
            2 },
    };
    for (const Case &c : cases) {
        KV::remove(mode);
        KV::remove(bio);
        c.store();
        LocalAuthKit::init();
        EXPECT_EQ(LocalAuthKit::securityType(), c.expected) << c.name;
    }

    // The way out (the forgotten-code sign-out sets none) replaces a damaged mode for good.
    KV::setString(mode, QStringLiteral("2"));
    LocalAuthKit::init();
    EXPECT_FALSE(LocalAuthKit::isNotSet());
    LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone);
    LocalAuthKit::init();
    EXPECT_TRUE(LocalAuthKit::isNotSet());
}
