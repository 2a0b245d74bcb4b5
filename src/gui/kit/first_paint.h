#pragma once

#include "base/utils/timers.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace first_paint_detail {

// Watches the widget's paints until the first one; runs the work at most once.
class FirstPaintWatch : public QObject
{
public:
    // How long after its paint the work waits: a frame at 60 Hz. A shorter timer is already due
    // when the frame's own follow-up events are handled, and ran in the same busy turn.
    static constexpr int kAfterFrameMs = 16;

    FirstPaintWatch(QWidget *widget, const QObject *context, std::function<void()> fn)
        : QObject(widget)
        , context_(context)
        , fn_(std::make_shared<std::function<void()>>(std::move(fn)))
    {
        widget->installEventFilter(this);
    }

    // Runs the work once after `ms` (0: once the current event has been handled).
    static void schedule(
        const std::shared_ptr<std::function<void()>> &fn, const QObject *context, int ms)
    {
        Timers::singleShot(ms, context, [fn] {
            if (!*fn)
                return;
            const std::function<void()> work = std::exchange(*fn, nullptr);
            work();
        });
    }

    const std::shared_ptr<std::function<void()>> &work() const { return fn_; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            // The paint is delivered while the frame is drawn. The work waits on a timer rather
            // than as a posted call, which would run in the same turn of the event loop as the
            // frame: the loop rests (and answers input) between the frame and the work.
            watched->removeEventFilter(this);
            if (context_)
                schedule(fn_, context_, kAfterFrameMs);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<const QObject> context_;
    std::shared_ptr<std::function<void()>> fn_;
};

} // namespace first_paint_detail

// Work that a view's first frame does not need, started once that frame is on the screen:
//
//     afterFirstPaint(appBar, this, [this] { load(); });
//
// `fn` runs once, on the event loop, after `widget` has been painted for the first time (so after
// the whole frame it belongs to has been drawn and shown, and the loop has rested), and only while
// `context` lives. A widget that is not painted within `fallbackMs` (a hidden or minimised window)
// runs it then, so nothing waits for ever. Both go through `Timers`, so tests move them on like
// other delays.
inline void afterFirstPaint(
    QWidget *widget, const QObject *context, std::function<void()> fn, int fallbackMs = 1000)
{
    if (!widget || !context || !fn)
        return;
    using first_paint_detail::FirstPaintWatch;
    auto *watch = new FirstPaintWatch(widget, context, std::move(fn));
    FirstPaintWatch::schedule(watch->work(), context, fallbackMs);
}
