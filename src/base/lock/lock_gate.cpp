#include "base/lock/lock_gate.h"

#include "base/eventbus/app_state_source.h"
#include "base/eventbus/page_lifecycle_listener.h"
#include "base/kv/kv.h"
#include "base/utils/clock.h"

#include <QDebug>

LockGate::LockGate(AppStateSource *source, QObject *parent)
    : QObject(parent)
    , source_(source ? source : &AppStateSource::current())
{
    quickOpenTimer_.setSingleShot(true);
    quickOpenTimer_.setInterval(kQuickOpenDelayMs);
    connect(&quickOpenTimer_, &QTimer::timeout, this, [this] {
        if (!isLocked())
            Q_EMIT quickOpenRequested();
    });
}

LockGate::~LockGate() = default;

void LockGate::start()
{
    if (started_)
        return;
    started_ = true;
    LocalAuthKit::init();
    lifecycle_ = new PageLifecycleListener(
        [this](qint64 awayMs) { onResume(awayMs); }, [this] { onInactive(); }, this);
    connect(source_, &AppStateSource::stateChanged, this, &LockGate::onStateChanged);
    if (LocalAuthKit::isNotSet()) {
        runPending();
        loadQuickOpen();
    } else {
        evaluate(); // the last unlock is "never": locked from the first frame
    }
}

void LockGate::onStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        lifecycle_->didChangeAppLifecycleState(AppLifecycleState::Resumed);
        break;
    case Qt::ApplicationInactive:
        lifecycle_->didChangeAppLifecycleState(AppLifecycleState::Inactive);
        break;
    case Qt::ApplicationHidden:
        lifecycle_->didChangeAppLifecycleState(AppLifecycleState::Hidden);
        break;
    case Qt::ApplicationSuspended:
        lifecycle_->didChangeAppLifecycleState(AppLifecycleState::Paused);
        break;
    }
}

void LockGate::onInactive()
{
    // Only time spent unlocked counts: leaving the lock page is no unlock.
    if (!isLocked())
        lastAuth_ = AuthStamp::now();
}

void LockGate::onResume(qint64 awayMs)
{
    qDebug() << "=====app resumed after" << awayMs << "ms";
    if (!LocalAuthKit::isNotSet() && LocalAuthKit::needAuth(lastAuth_))
        evaluate();
}

void LockGate::rebuild()
{
    if (started_)
        evaluate();
}

void LockGate::accountChanged()
{
    LocalAuthKit::init();
    // What waited was meant for the user who was signed in when it arrived.
    pending_.clear();
    rebuild();
}

void LockGate::onAuthFinished(bool ok)
{
    if (!isLocked())
        return;
    if (!ok) {
        lastAuth_ = AuthStamp::never();
        return;
    }
    lastAuth_ = AuthStamp::now();
    setState(State::Unlocked);
    runPending();
    loadQuickOpen();
}

void LockGate::runPending()
{
    // The waiting actions run once the lock page is gone.
    std::deque<std::function<void()>> waiting;
    waiting.swap(pending_);
    for (auto &action : waiting) {
        if (isLocked())
            break;
        action();
    }
}

void LockGate::runWhenUnlocked(std::function<void()> action)
{
    if (!action)
        return;
    if (started_ && !isLocked()) {
        action();
        return;
    }
    pending_.push_back(std::move(action));
    while (pending_.size() > kMaxPendingActions)
        pending_.pop_front();
}

void LockGate::evaluate()
{
    if (LocalAuthKit::isNotSet()) {
        // No lock any more (the lock was reset, or the signed-in user has none).
        setState(State::Unlocked);
        return;
    }
    if (LocalAuthKit::needAuth(lastAuth_))
        setState(State::Locked);
    // Otherwise the state stays: unlocked stays unlocked, and a lock is only passed with the code.
}

void LockGate::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (state == State::Locked)
        quickOpenTimer_.stop();
    Q_EMIT lockedChanged(state == State::Locked);
}

void LockGate::loadQuickOpen()
{
    bool quickOpen = false;
    try {
        quickOpen = KV::getUserBool(QStringLiteral("isQuickOpen"));
    } catch (const KvTypeError &e) {
        qWarning() << "=====quick open setting unreadable:" << e.what();
    }
    if (quickOpen)
        quickOpenTimer_.start();
}
