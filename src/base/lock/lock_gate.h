#pragma once

#include "base/lock/local_auth_kit.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class AppStateSource;
class PageLifecycleListener;

// When the app lock covers the window: an explicit two-state machine (unlocked, locked) kept by
// the home holder and fed by the application's state, the lock page's results, sign-in changes
// and the holder's rebuilds.
//
//  - start: the lock mode is loaded; with a lock set the window starts locked (the last unlock is
//    "never"); without one quick open runs.
//  - leaving the window while unlocked records the moment (`lastAuth`); leaving while locked
//    records nothing, so time spent on the lock page never counts as an unlock.
//  - returning, and every rebuild (sign-in change, theme, language), locks when a lock is set and
//    more than 60 s have passed since `lastAuth` (LocalAuthKit::needAuth, monotonic clock).
//  - only a correct code (`onAuthFinished(true)`) unlocks; the lock also goes when the lock mode
//    becomes "none" (the forgotten-code sign-out). A failed report forgets the last unlock.
//  - actions that arrive while locked (window shortcuts, sign-in results) wait for the unlock.
//  - every unlock by code runs quick open: 250 ms later, when the user's "isQuickOpen" is on
//    and the window is still unlocked, `quickOpenRequested` is sent.
class LockGate : public QObject
{
    Q_OBJECT
public:
    enum class State { Unlocked, Locked };

    static constexpr int kQuickOpenDelayMs = 250;
    // Actions kept while locked; the oldest goes when more arrive.
    static constexpr int kMaxPendingActions = 8;

    // Follows `source` (the application's state by default) from `start` on.
    explicit LockGate(AppStateSource *source = nullptr, QObject *parent = nullptr);
    ~LockGate() override;

    // Loads the lock mode and takes the first state; runs quick open when no lock is set.
    void start();

    State state() const { return state_; }
    bool isLocked() const { return state_ == State::Locked; }
    const AuthStamp &lastAuth() const { return lastAuth_; }

    // The holder rebuilt (theme, language): locks when the lock is due. Never unlocks, unless
    // no lock is set any more.
    void rebuild();
    // "account.change": reloads the lock mode of the now signed-in user, forgets actions that
    // were waiting for the previous one, and rebuilds.
    void accountChanged();
    // The lock page's result: true unlocks (and runs the waiting actions and quick open); false
    // forgets the last unlock and keeps the lock. Ignored while unlocked.
    void onAuthFinished(bool ok);

    // Runs `action` now when unlocked, else once the lock page has been passed (before `start`:
    // once the first state is known).
    void runWhenUnlocked(std::function<void()> action);
    int pendingActionCount() const { return static_cast<int>(pending_.size()); }

Q_SIGNALS:
    void lockedChanged(bool locked);
    void quickOpenRequested();

private:
    void onStateChanged(Qt::ApplicationState state);
    void onResume(qint64 awayMs);
    void onInactive();
    void evaluate();
    void setState(State state);
    void loadQuickOpen();
    void runPending();

    AppStateSource *source_;
    PageLifecycleListener *lifecycle_ = nullptr;
    State state_ = State::Unlocked;
    AuthStamp lastAuth_ = AuthStamp::never();
    std::deque<std::function<void()>> pending_;
    QTimer quickOpenTimer_;
    bool started_ = false;
};
