#include "base/account/account_manager.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/json.h"
#include "support/failing_random.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// Without random bytes no salt and so no digest can be made: nothing is saved, neither the code
// nor the mode (a mode saved with an empty code would lock out for good), and the user is told.
TEST(LocalAuthKit, ACodeWhoseDigestCannotBeMadeSavesNothingAndSaysSo)
{
    TempSettings settings;
    S::load(QLocale(QLocale::English));
    RecordingToasts toasts;
    signIn(QStringLiteral("u1"));
    {
        FailingRandomSource failing;
        EXPECT_TRUE(LocalAuthKit::digestCode(QStringLiteral("1234")).isEmpty());
        EXPECT_FALSE(LocalAuthKit::saveSecurityType(2, QStringLiteral("1234")));
    }
    EXPECT_TRUE(LocalAuthKit::isNotSet());
    EXPECT_FALSE(KV::containsKey(KV::userKey(QStringLiteral("securityProtect"))));
    EXPECT_FALSE(KV::containsKey(KV::userKey(QStringLiteral("securityPinCode"))));
    EXPECT_EQ(toasts.messages(),
        QStringList { QStringLiteral("The security code could not be saved, please try again") });
    LocalAuthKit::init();
    EXPECT_TRUE(LocalAuthKit::isNotSet());

    // A code in use stays in use when its replacement cannot be saved.
    ASSERT_TRUE(LocalAuthKit::saveSecurityType(2, QStringLiteral("1234")));
    {
        FailingRandomSource failing;
        EXPECT_FALSE(LocalAuthKit::saveSecurityType(3, QStringLiteral("5678")));
        // Modes that need no new digest are saved as before.
        EXPECT_TRUE(LocalAuthKit::saveSecurityType(2));
    }
    EXPECT_EQ(LocalAuthKit::securityType(), 2);
    EXPECT_EQ(KV::getUserInt(QStringLiteral("securityProtect")), 2);
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
    EXPECT_FALSE(LocalAuthKit::matchSecurityCode(QStringLiteral("5678")));

    // A code in the clear from earlier versions still unlocks and is kept until a digest can
    // replace it.
    KV::saveUserString(QStringLiteral("securityPinCode"), QStringLiteral("0420"));
    {
        FailingRandomSource failing;
        EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("0420")));
    }
    EXPECT_EQ(LocalAuthKit::getSecurityCode(), QStringLiteral("0420"));
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("0420")));
    EXPECT_NE(LocalAuthKit::getSecurityCode(), QStringLiteral("0420"));
}

// Five wrong codes in a row are free; then each wrong code makes the user wait, longer each
// time up to an hour. The wait is kept across a restart, measured on the monotonic clock
// (moving the system clock changes nothing), and a right code, a new code or the lock turned
// off end it. While waiting no code is compared, the right one neither.
TEST(LocalAuthKit, WrongCodesInARowMakeTheUserWaitLongerEachTime)
{
    TempSettings settings;
    FakeClock clock;
    signIn(QStringLiteral("u1"));
    AccountManager::accountManager().afterLogin(); // kept for the next run
    ASSERT_TRUE(LocalAuthKit::saveSecurityType(2, QStringLiteral("1234")));
    const QString right = QStringLiteral("1234");
    const QString wrong = QStringLiteral("0000");
    using Check = LocalAuthKit::CodeCheck;
    constexpr qint64 kMinute = 60000;
    // The wait after each wrong code in a row, the first counted as 1.
    const qint64 waits[] = { 0, 0, 0, 0, 30000, kMinute, 5 * kMinute, 15 * kMinute, 60 * kMinute,
        60 * kMinute, 60 * kMinute };
    int failures = 0;
    for (const qint64 wait : waits) {
        SCOPED_TRACE(failures + 1);
        EXPECT_EQ(LocalAuthKit::checkSecurityCode(wrong), Check::Wrong);
        EXPECT_EQ(LocalAuthKit::codeFailures(), ++failures);
        EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), wait);
        if (wait == 0)
            continue;
        clock.advance(wait - 1);
        EXPECT_EQ(LocalAuthKit::checkSecurityCode(right), Check::MustWait);
        EXPECT_EQ(LocalAuthKit::codeFailures(), failures) << "a refused try is not counted";
        clock.advance(1);
    }
    EXPECT_EQ(LocalAuthKit::checkSecurityCode(wrong), Check::Wrong);
    ASSERT_EQ(LocalAuthKit::codeWaitLeftMs(), 60 * kMinute);

    // The system clock set back a day or on by hours shortens nothing.
    clock.advance(10 * kMinute);
    clock.setWall(clock.wallMs() - 24 * 60 * kMinute);
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 50 * kMinute);
    clock.setWall(clock.wallMs() + 48 * 60 * kMinute);
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 50 * kMinute);

    // The next run of the application waits on; another user has a lock of his own.
    LocalAuthKit::resetCaches();
    settings.reopen();
    ASSERT_EQ(KV::userScope(), QStringLiteral("u1"));
    LocalAuthKit::init();
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 50 * kMinute);
    EXPECT_EQ(LocalAuthKit::checkSecurityCode(right), Check::MustWait);
    signIn(QStringLiteral("u2"));
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 0);
    EXPECT_EQ(LocalAuthKit::codeFailures(), 0);
    signIn(QStringLiteral("u1"));

    // A right code once the wait has passed forgets the wrong ones: five are free again.
    clock.advance(50 * kMinute);
    EXPECT_EQ(LocalAuthKit::checkSecurityCode(right), Check::Matched);
    EXPECT_EQ(LocalAuthKit::codeFailures(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LocalAuthKit::checkSecurityCode(wrong), Check::Wrong);
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 0);

    // A new code, and the forgotten-code way out (the lock turned off), end a wait too.
    EXPECT_EQ(LocalAuthKit::checkSecurityCode(wrong), Check::Wrong);
    ASSERT_GT(LocalAuthKit::codeWaitLeftMs(), 0);
    ASSERT_TRUE(LocalAuthKit::saveSecurityType(2, QStringLiteral("4321")));
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 0);
    for (int i = 0; i < 5; ++i)
        LocalAuthKit::checkSecurityCode(wrong);
    ASSERT_GT(LocalAuthKit::codeWaitLeftMs(), 0);
    ASSERT_TRUE(LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone));
    EXPECT_EQ(LocalAuthKit::codeFailures(), 0);
    EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 0);
}

// The hour's wait of the ninth wrong code against each clock the user can move without root
// (the monotonic one by starting the application in a time namespace with another boot-time
// offset, the wall clock) and against restarts of the machine: none shortens the wait, and a wait
// that is over stays over.
TEST(LocalAuthKit, NoClockTheUserCanMoveShortensTheWaitAndAnEndedWaitStaysOver)
{
    constexpr qint64 kMinute = 60000;
    constexpr qint64 kDay = 24 * 60 * kMinute;
    using Move = std::function<void(FakeClock &)>;
    struct Step
    {
        Move move;
        qint64 left; // the wait left after the move
    };
    const struct
    {
        const char *what;
        Move beforeLastWrongCode; // nothing when empty
        std::vector<Step> steps;
    } cases[] = {
        { "in a time namespace a day ahead", {},
            { { [](FakeClock &c) { c.moveMonotonic(kDay); }, 60 * kMinute },
                { [](FakeClock &c) { c.advance(10 * kMinute); }, 50 * kMinute },
                { [](FakeClock &c) { c.advance(50 * kMinute); }, 0 } } },
        { "in a time namespace behind", {},
            { { [](FakeClock &c) { c.advance(10 * kMinute), c.moveMonotonic(-20 * kMinute); },
                50 * kMinute } } },
        { "the last wrong code typed in a namespace a day ahead, the wait read outside",
            [](FakeClock &c) { c.moveMonotonic(kDay); },
            { { [](FakeClock &c) { c.moveMonotonic(-kDay), c.advance(10 * kMinute); },
                  50 * kMinute },
                { [](FakeClock &c) { c.advance(50 * kMinute); }, 0 } } },
        { "the wall clock a day ahead, then a day back", {},
            { { [](FakeClock &c) { c.advance(10 * kMinute), c.setWall(c.wallMs() + kDay); },
                  50 * kMinute },
                { [](FakeClock &c) { c.setWall(c.wallMs() - 2 * kDay); }, 50 * kMinute } } },
        { "a restart after 10 minutes, off for 5, up for 1", {},
            { { [](FakeClock &c) {
                   c.advance(10 * kMinute), c.restartMachine(5 * kMinute, kMinute);
               },
                  44 * kMinute },
                { [](FakeClock &c) { c.advance(44 * kMinute); }, 0 } } },
        { "a restart that lost the wall clock (it reads a year before the wrong code)", {},
            { { [](FakeClock &c) {
                   c.restartMachine(0, 7 * kMinute), c.setWall(c.wallMs() - 365 * kDay);
               },
                53 * kMinute } } },
        { "a restart once the wait is over, up past the monotonic time of the wrong code", {},
            { { [](FakeClock &c) { c.restartMachine(30 * kMinute, 40 * kMinute); }, 0 } } },
        { "a restart once the wait was seen to be over, then up past that time", {},
            { { [](FakeClock &c) { c.advance(60 * kMinute); }, 0 },
                { [](FakeClock &c) { c.restartMachine(kMinute, kMinute); }, 0 },
                { [](FakeClock &c) { c.advance(60 * kMinute); }, 0 } } },
        { "both clocks moved back once the wait was over", {},
            { { [](FakeClock &c) { c.advance(60 * kMinute); }, 0 },
                { [](FakeClock &c) {
                     c.moveMonotonic(-50 * kMinute), c.setWall(c.wallMs() - 50 * kMinute);
                 },
                    0 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempSettings settings;
        FakeClock clock;
        signIn(QStringLiteral("u1"));
        // Without a stored code every code is wrong (and no digest is worked out).
        ASSERT_TRUE(LocalAuthKit::saveSecurityType(2));
        for (int i = 0; i < 8; ++i) {
            clock.advance(LocalAuthKit::codeWaitLeftMs());
            LocalAuthKit::checkSecurityCode(QStringLiteral("0000"));
        }
        clock.advance(LocalAuthKit::codeWaitLeftMs());
        if (c.beforeLastWrongCode)
            c.beforeLastWrongCode(clock);
        LocalAuthKit::checkSecurityCode(QStringLiteral("0000"));
        ASSERT_EQ(LocalAuthKit::codeWaitLeftMs(), 60 * kMinute);
        int step = 0;
        for (const Step &s : c.steps) {
            s.move(clock);
            EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), s.left) << "step " << ++step;
        }
        // The count stays: the next wrong code waits the hour again.
        for (int i = 0; i < 4 && LocalAuthKit::codeWaitLeftMs() > 0; ++i)
            clock.advance(LocalAuthKit::codeWaitLeftMs());
        EXPECT_EQ(LocalAuthKit::checkSecurityCode(QStringLiteral("0000")),
            LocalAuthKit::CodeCheck::Wrong);
        EXPECT_EQ(LocalAuthKit::codeWaitLeftMs(), 60 * kMinute);
    }
}

TEST(LocalAuthKit, TheWaitReadsInMinutesAndSeconds)
{
    const struct
    {
        qint64 leftMs;
        const char *en;
        const char *zh;
    } cases[] = {
        { 30000, "Too many wrong attempts, try again in 0:30", "错误次数过多，请在 0:30 后重试" },
        { 29001, "Too many wrong attempts, try again in 0:30", "错误次数过多，请在 0:30 后重试" },
        { 1, "Too many wrong attempts, try again in 0:01", "错误次数过多，请在 0:01 后重试" },
        { 3600000, "Too many wrong attempts, try again in 60:00",
            "错误次数过多，请在 60:00 后重试" },
        { 299500, "Too many wrong attempts, try again in 5:00", "错误次数过多，请在 5:00 后重试" },
    };
    for (const auto &c : cases) {
        S::load(QLocale(QLocale::English));
        EXPECT_EQ(LocalAuthKit::codeWaitText(c.leftMs), QString::fromUtf8(c.en));
        S::load(QLocale(QLocale::Chinese));
        EXPECT_EQ(LocalAuthKit::codeWaitText(c.leftMs), QString::fromUtf8(c.zh));
    }
    S::load(QLocale(QLocale::English));
}
