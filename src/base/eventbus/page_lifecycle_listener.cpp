/*
 * Turns application state changes into resume and inactive callbacks, remembering the last state
 * and the moment the window became inactive to work out the time away.
 */
#include "base/eventbus/page_lifecycle_listener.h"

#include "base/utils/clock.h"

#include <QGuiApplication>

PageLifecycleListener::PageLifecycleListener(
    ResumeCallback onResume, InactiveCallback onInactive, QObject *parent)
    : QObject(parent)
    , onResume_(std::move(onResume))
    , onInactive_(std::move(onInactive))
{ }

void PageLifecycleListener::attach()
{
    // Needs an existing QGuiApplication, else nothing is followed. Each call adds a connection, so
    // call it once.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        switch (s) {
        case Qt::ApplicationActive:
            didChangeAppLifecycleState(AppLifecycleState::Resumed);
            break;
        case Qt::ApplicationInactive:
            didChangeAppLifecycleState(AppLifecycleState::Inactive);
            break;
        case Qt::ApplicationHidden:
            didChangeAppLifecycleState(AppLifecycleState::Hidden);
            break;
        case Qt::ApplicationSuspended:
            didChangeAppLifecycleState(AppLifecycleState::Paused);
            break;
        }
    });
}

void PageLifecycleListener::didChangeAppLifecycleState(AppLifecycleState state)
{
    const std::optional<AppLifecycleState> last = lastState_;
    lastState_ = state;
    switch (state) {
    case AppLifecycleState::Resumed:
        if (onResume_) {
            // A negative moment means never inactive. Otherwise, inactive at 5000 and resumed at
            // 8000 gives 3000.
            onResume_(lastInactiveMs_ < 0 ? Clock::nowMs() + 1
                                          : Clock::monotonicNowMs() - lastInactiveMs_);
        }
        break;
    case AppLifecycleState::Inactive:
        // In Resumed, Inactive, Hidden, Inactive, only the first Inactive passes, so the time away
        // counts from when the user left and not from the latest change.
        if (!last || *last == AppLifecycleState::Resumed) {
            lastInactiveMs_ = Clock::monotonicNowMs();
            if (onInactive_)
                onInactive_();
        }
        break;
    default:
        break;
    }
}
