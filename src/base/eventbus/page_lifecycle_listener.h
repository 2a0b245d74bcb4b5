#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The lifecycle of the application window as pages see it.
enum class AppLifecycleState { Resumed, Inactive, Paused, Hidden, Detached };

// Tells a page when the application window becomes inactive and, when it is resumed, how long
// it was away (milliseconds on the monotonic clock, so that moving the system clock changes
// nothing). Owned by the page that creates it; `attach` follows the application's state.
class PageLifecycleListener : public QObject
{
public:
    using ResumeCallback = std::function<void(qint64 awayMs)>;
    using InactiveCallback = std::function<void()>;

    explicit PageLifecycleListener(
        ResumeCallback onResume, InactiveCallback onInactive = {}, QObject *parent = nullptr);

    // Follows QGuiApplication's application state from now on.
    void attach();

    // Resumed: calls the resume callback with the time since the application last became
    // inactive (when it never was: the current wall time plus 1, i.e. "very long").
    // Inactive after resumed (or as the first state): notes the moment and calls the inactive
    // callback. Other states and repeated inactive states change nothing.
    void didChangeAppLifecycleState(AppLifecycleState state);

private:
    ResumeCallback onResume_;
    InactiveCallback onInactive_;
    std::optional<AppLifecycleState> lastState_;
    qint64 lastInactiveMs_ = -1; // monotonic
};
