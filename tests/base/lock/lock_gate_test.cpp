/*
 * Puts a lock gate through starts, absences, rebuilds and code checks, and compares its locked
 * flag, signals and queued actions with what is expected. The gate takes its lock from the stored
 * settings, so a test saves or removes the lock before calling start(). Absence is measured on a
 * fake clock that the tests move by hand, while the quick-open delay runs on real event-loop time.
 * One table covers the state changes; the other tests cover quick open, waiting actions and an
 * unknown stored mode.
 */
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/lock/lock_gate.h"
#include "support/fake_app_state.h"
#include "support/fake_clock.h"
#include "support/temp_settings.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Op { Start, Leave, Return, Advance, Rebuild, Auth, AccountChange, ClearLock };

struct Step
{
    Op op;
    // Milliseconds for Advance; for Auth, nonzero means the code was right. The other operations
    // ignore it.
    qint64 arg = 0;
    bool locked = false; // expected afterwards
};

struct GateCase
{
    std::string name;
    bool lockSet;
    std::vector<Step> steps;
};

class LockGateTest : public ::testing::Test
{
protected:
    void setLock() { LocalAuthKit::saveSecurityType(2, QStringLiteral("1234")); }

    TempSettings settings;
    FakeClock clock;
    // Gates hold a pointer to this. They are locals of the test bodies, so they are gone before
    // the fixture destroys it.
    FakeAppState app;
};

} // namespace

TEST_F(LockGateTest, StateTable)
{
    using enum Op;
    // Absence counts from leaving, not from returning, and the limit itself still passes: in the
    // 30 s case 30000 + 30000 = 60000 ms leaves a rebuild open, and 1 ms more locks the next one.
    const std::vector<GateCase> cases = {
        { "no lock: nothing ever locks", false,
            { { Start, 0, false }, { Leave, 0, false }, { Advance, 600000, false },
                { Return, 0, false }, { Rebuild, 0, false }, { AccountChange, 0, false } } },
        { "lock set: locked from the first frame, only a correct code opens", true,
            { { Start, 0, true }, { Rebuild, 0, true }, { Auth, 0, true }, { Rebuild, 0, true },
                { Auth, 1, false } } },
        { "back after 30 s: open; a rebuild a minute after leaving locks", true,
            { { Start, 0, true }, { Auth, 1, false }, { Leave, 0, false },
                { Advance, 30000, false }, { Return, 0, false }, { Advance, 30000, false },
                { Rebuild, 0, false }, { Advance, 1, false }, { Rebuild, 0, true } } },
        { "back after exactly 60 s: open; after 60.001 s: locked", true,
            { { Start, 0, true }, { Auth, 1, false }, { Leave, 0, false },
                { Advance, 60000, false }, { Return, 0, false }, { Leave, 0, false },
                { Advance, 60001, false }, { Return, 0, true } } },
        { "a rebuild while away past the minute locks", true,
            { { Start, 0, true }, { Auth, 1, false }, { Leave, 0, false },
                { Advance, 61000, false }, { Rebuild, 0, true }, { Return, 0, true } } },
        { "leaving the lock page is no unlock", true,
            { { Start, 0, true }, { Leave, 0, true }, { Advance, 5000, true }, { Return, 0, true },
                { Rebuild, 0, true }, { AccountChange, 0, true }, { Advance, 120000, true },
                { Leave, 0, true }, { Return, 0, true }, { Auth, 1, false } } },
        { "a failed report keeps the lock after a short absence", true,
            { { Start, 0, true }, { Auth, 1, false }, { Leave, 0, false },
                { Advance, 61000, false }, { Return, 0, true }, { Auth, 0, true },
                { Leave, 0, true }, { Return, 0, true }, { Rebuild, 0, true } } },
        { "the lock reset while locked (forgotten code) opens", true,
            { { Start, 0, true }, { ClearLock, 0, true }, { AccountChange, 0, false },
                { Advance, 600000, false }, { Rebuild, 0, false } } },
    };

    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings store, so a lock saved by the case before must go first.
        KV::remove(QStringLiteral("securityProtect"));
        KV::remove(QStringLiteral("securityPinCode"));
        if (c.lockSet)
            setLock();
        // Must follow the changes to the store, or the new gate could be judged by the previous
        // case's lock.
        LocalAuthKit::resetCaches();
        app.set(Qt::ApplicationActive);
        // A new gate per case, but the clock runs on from the case before; only differences in
        // time matter.
        LockGate gate(&app);
        QSignalSpy changes(&gate, &LockGate::lockedChanged);
        int index = 0;
        for (const Step &s : c.steps) {
            switch (s.op) {
            case Start:
                gate.start();
                break;
            case Leave:
                app.leave();
                break;
            case Return:
                app.comeBack();
                break;
            case Advance:
                // Time alone changes nothing: the table expects the same state after an Advance as
                // before it.
                clock.advance(s.arg);
                break;
            case Rebuild:
                gate.rebuild();
                break;
            case Auth:
                gate.onAuthFinished(s.arg != 0);
                break;
            case AccountChange:
                gate.accountChanged();
                break;
            case ClearLock:
                // Changes only the store. The gate stays locked until accountChanged() makes it
                // look again.
                LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone);
                break;
            }
            EXPECT_EQ(gate.isLocked(), s.locked) << "after step " << index;
            ++index;
        }
        // One signal per real change: a rebuild while locked keeps the same lock page.
        int expectedChanges = 0;
        // A gate counts as open before start(), so locking at start is a change. The 30 s case
        // gives three: locked at start, opened by the code, locked by the last rebuild.
        bool last = false;
        for (const Step &s : c.steps) {
            if (s.locked != last)
                ++expectedChanges;
            last = s.locked;
        }
        EXPECT_EQ(changes.size(), expectedChanges);
    }
}

TEST_F(LockGateTest, QuickOpenRunsAfterStartWithoutLockAndAfterEveryUnlock)
{
    KV::saveUserBool(QStringLiteral("isQuickOpen"), true);
    {
        LockGate gate(&app);
        QSignalSpy opens(&gate, &LockGate::quickOpenRequested);
        gate.start();
        EXPECT_EQ(opens.size(), 0) << "a quarter of a second later, not at once";
        // The wait ends as soon as the signal comes; 15 s is only a ceiling for slow machines.
        EXPECT_TRUE(QTest::qWaitFor([&] { return opens.size() == 1; }, 15000));
        // Longer than the quarter-second delay, so a second request would show up in the count.
        QTest::qWait(400);
        EXPECT_EQ(opens.size(), 1);
    }

    setLock();
    LockGate gate(&app);
    QSignalSpy opens(&gate, &LockGate::quickOpenRequested);
    gate.start();
    QTest::qWait(400);
    EXPECT_EQ(opens.size(), 0) << "waits for the code";
    gate.onAuthFinished(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opens.size() == 1; }, 15000));

    // Away for more than a minute and back: it opens again after the next unlock.
    app.leave();
    clock.advance(61000);
    app.comeBack();
    ASSERT_TRUE(gate.isLocked());
    gate.onAuthFinished(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opens.size() == 2; }, 15000));

    // A lock that returns before the delay is over cancels it.
    app.leave();
    clock.advance(61000);
    app.comeBack();
    gate.onAuthFinished(true);
    // Nothing waits between the unlock and this new absence, so the delay is still pending when
    // the gate locks again.
    app.leave();
    clock.advance(61000);
    app.comeBack();
    ASSERT_TRUE(gate.isLocked());
    QTest::qWait(400);
    EXPECT_EQ(opens.size(), 2);

    // Off: nothing opens.
    KV::saveUserBool(QStringLiteral("isQuickOpen"), false);
    // The gate was built while the option was on, so it has to notice the new value by itself.
    gate.onAuthFinished(true);
    QTest::qWait(400);
    EXPECT_EQ(opens.size(), 2);
}

TEST_F(LockGateTest, ActionsArrivingWhileLockedWaitForTheUnlock)
{
    setLock();
    LockGate gate(&app);
    gate.start();
    QStringList ran;
    gate.runWhenUnlocked([&] { ran << QStringLiteral("a"); });
    gate.runWhenUnlocked([&] { ran << QStringLiteral("b"); });
    EXPECT_TRUE(ran.isEmpty());
    gate.onAuthFinished(false);
    EXPECT_TRUE(ran.isEmpty()) << "a wrong code runs nothing";
    gate.onAuthFinished(true);
    // Waiting actions run in the order they arrived, before onAuthFinished() returns.
    EXPECT_EQ(ran, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(gate.pendingActionCount(), 0);

    // Unlocked: at once.
    gate.runWhenUnlocked([&] { ran << QStringLiteral("c"); });
    EXPECT_EQ(ran.size(), 3);

    // What waited for one user is dropped when the account changes.
    app.leave();
    clock.advance(61000);
    app.comeBack();
    ASSERT_TRUE(gate.isLocked());
    // Three more than the queue holds: the surplus is dropped and the count stays at the limit.
    for (int i = 0; i < LockGate::kMaxPendingActions + 3; ++i)
        gate.runWhenUnlocked([&] { ran << QStringLiteral("x"); });
    EXPECT_EQ(gate.pendingActionCount(), LockGate::kMaxPendingActions);
    gate.accountChanged();
    EXPECT_EQ(gate.pendingActionCount(), 0);
    // The lock is still set after the account change, so a code is needed; the unlock then finds
    // nothing to run and the count stays at a, b and c.
    gate.onAuthFinished(true);
    EXPECT_EQ(ran.size(), 3);
}

TEST_F(LockGateTest, AnUnknownStoredModeLocksWithoutLockingOutForGood)
{
    // Written straight to the store, past saveSecurityType(). A mode the gate does not know counts
    // as a lock, not as none.
    KV::saveUserInt(QStringLiteral("securityProtect"), 9);
    LockGate gate(&app);
    gate.start();
    EXPECT_TRUE(gate.isLocked());
    // The forgotten-code way out resets the lock and opens the window.
    LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone);
    gate.accountChanged();
    EXPECT_FALSE(gate.isLocked());
}
