#include "base/settings/security_protect_options.h"

#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"

#include "support/failing_random.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

const QString kModeKey = QStringLiteral("securityProtect");
const QString kCodeKey = QStringLiteral("securityPinCode");

// A store holding `mode` (with a code for the modes that have one; mode 1 as older versions
// left it, through the biometric flag) and the options sheet's rules over it.
struct LockBench
{
    explicit LockBench(int mode)
    {
        if (mode == 1)
            KV::saveUserBool(QStringLiteral("isBioAuthOpen"), true);
        else if (mode != -1)
            LocalAuthKit::saveSecurityType(mode, QStringLiteral("2580"));
        options.start();
    }

    TempSettings settings;
    TextsLanguageScope english { QLocale(QLocale::English) };
    RecordingToasts toasts;
    int changes = 0;
    SecurityProtectOptions options { [this] { ++changes; } };
};

} // namespace

TEST(SecurityProtectOptions, TransitionTable)
{
    using namespace lock_options;
    // mode, code on, code off, biometrics on, biometrics off (the mode itself: the switch is
    // already where the action would put it).
    const int table[4][5] = {
        { -1, 2, -1, 1, -1 },
        { 1, 3, 1, 1, -1 },
        { 2, 2, -1, 3, 2 },
        { 3, 3, 1, 3, 2 },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(codeTurnedOn(row[0]), row[1]);
        EXPECT_EQ(codeTurnedOff(row[0]), row[2]);
        EXPECT_EQ(bioTurnedOn(row[0]), row[3]);
        EXPECT_EQ(bioTurnedOff(row[0]), row[4]);
    }
}

// A code that cannot be saved (no random bytes for its salt) leaves the lock as it was and is
// not announced as enabled: the user reads why instead.
TEST(SecurityProtectOptions, ACodeThatCannotBeSavedIsNotAnnouncedAsEnabled)
{
    for (const int mode : { -1, 2 }) {
        SCOPED_TRACE(mode);
        LockBench bench(mode);
        bench.toasts.clear();
        {
            FailingRandomSource failing;
            EXPECT_FALSE(bench.options.setCode(QStringLiteral("1234"), QStringLiteral("1234")));
        }
        EXPECT_EQ(bench.options.mode(), mode);
        EXPECT_EQ(bench.changes, 0);
        EXPECT_EQ(bench.toasts.messages(),
            QStringList {
                QStringLiteral("The security code could not be saved, please try again") });
        EXPECT_EQ(LocalAuthKit::matchSecurityCode(QStringLiteral("2580")), mode == 2);
    }
}

TEST(SecurityProtectOptions, TheCodeIsSavedOnlyWhenBothEntriesAgree)
{
    LockBench bench(-1);
    ASSERT_EQ(bench.options.toggleCode(), SecurityProtectOptions::CodeStep::AskForCode);
    EXPECT_EQ(bench.changes, 0);

    // A mismatched second entry, or entries that are no four digits: nothing is stored.
    EXPECT_FALSE(bench.options.setCode(QStringLiteral("1234"), QStringLiteral("1243")));
    EXPECT_FALSE(bench.options.setCode(QStringLiteral("12a4"), QStringLiteral("12a4")));
    EXPECT_FALSE(bench.options.setCode(QStringLiteral("12345"), QStringLiteral("12345")));
    EXPECT_FALSE(KV::containsKey(kCodeKey));
    EXPECT_EQ(bench.options.mode(), -1);
    EXPECT_EQ(bench.changes, 0);
    EXPECT_EQ(bench.toasts.messages(), QStringList());

    // Equal entries: mode 2 with the code, stored only as its digest.
    EXPECT_TRUE(bench.options.setCode(QStringLiteral("1234"), QStringLiteral("1234")));
    EXPECT_EQ(bench.options.mode(), 2);
    EXPECT_EQ(KV::getUserInt(kModeKey), 2);
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
    const QString stored = KV::getUserString(kCodeKey, QString());
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_EQ(bench.toasts.messages(), QStringList { "Security Verification Enabled" });
    EXPECT_EQ(bench.changes, 1);

    // The code switch off again: -1, the code gone, no toast.
    EXPECT_EQ(bench.options.toggleCode(), SecurityProtectOptions::CodeStep::Saved);
    EXPECT_EQ(bench.options.mode(), -1);
    EXPECT_FALSE(KV::containsKey(kCodeKey));
    EXPECT_EQ(bench.toasts.messages().size(), 1);
    EXPECT_EQ(bench.changes, 2);
}

TEST(SecurityProtectOptions, EachModeThroughTheSheetsActions)
{
    struct Case
    {
        int from;
        const char *action;
        int to;
        bool changed; // the callback ran
        QStringList toasts;
    };
    const QString enabled = QStringLiteral("Security Verification Enabled");
    const QString disabled = QStringLiteral("Security Verification Disabled");
    const QString noBio
        = QStringLiteral("Fingerprint/Face recognition not supported on this device");
    const Case cases[] = {
        // A mode of 1 left by older versions: the code switch is off, turning it on stores 3.
        { 1, "code", 3, true, { enabled } },
        // Code off from 3: biometrics alone cannot be kept here, so the lock goes off.
        { 3, "code", -1, true, {} },
        { 2, "code", -1, true, {} },
        { 2, "not set", -1, true, { disabled } },
        { 3, "not set", -1, true, { disabled } },
        { 1, "not set", -1, true, { disabled } },
        { -1, "not set", -1, false, {} }, // the sheet only closes
        // Biometrics: the check never verifies on this build, so turning them on keeps the mode.
        { -1, "bio", -1, false, { noBio } },
        { 2, "bio", 2, false, { noBio } },
        { 3, "bio", 2, true, {} },
        { 1, "bio", -1, true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.action);
        LockBench bench(c.from);
        ASSERT_EQ(bench.options.mode(), c.from);
        const QString action = QString::fromLatin1(c.action);
        if (action == "code"
            && bench.options.toggleCode() == SecurityProtectOptions::CodeStep::AskForCode)
            bench.options.setCode(QStringLiteral("4321"), QStringLiteral("4321"));
        if (action == "not set")
            bench.options.clearAuth();
        if (action == "bio")
            bench.options.toggleBio();
        EXPECT_EQ(bench.options.mode(), c.to);
        LocalAuthKit::init(); // what the next start reads
        EXPECT_EQ(LocalAuthKit::securityType(), c.to);
        EXPECT_EQ(bench.changes > 0, c.changed);
        EXPECT_EQ(bench.toasts.messages(), c.toasts);
        EXPECT_EQ(KV::containsKey(KV::userKey(kCodeKey)), lock_options::codeOn(c.to));
    }
}
