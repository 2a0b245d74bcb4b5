#pragma once

#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

// Keeps the window's size for the next start ("window_last_w", "window_last_h"). A drag resizes
// the window many times a second and each store rewrites the whole settings file, so a new size
// is stored only once resizing has paused for `pauseMs`, and at once when the window closes; the
// size stored is always the last one. Every other window event is ignored.
class HomeWindowListener
{
public:
    using Writer = std::function<void(const QSize &size)>;

    static constexpr int kPauseMs = 400;

    // `writer` stores a size (WindowGeometry::storeSize when none is given).
    explicit HomeWindowListener(Writer writer = {}, int pauseMs = kPauseMs);
    // A size still waiting is stored (the window goes without being closed, as at the end of
    // the process).
    ~HomeWindowListener();
    HomeWindowListener(const HomeWindowListener &) = delete;
    HomeWindowListener &operator=(const HomeWindowListener &) = delete;

    void onWindowResized(const QSize &size);
    // The window closes: a size still waiting is stored now.
    void onWindowClose();

    // Whether a size waits for the pause.
    bool hasPendingSize() const { return pending_.has_value(); }

private:
    void flush();

    Writer writer_;
    QTimer timer_;
    std::optional<QSize> pending_;
};
