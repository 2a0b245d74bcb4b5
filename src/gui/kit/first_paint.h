#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Work that a view's first frame does not need, started once that frame is on the screen:
//
//     afterFirstPaint(appBar, this, [this] { load(); });
//
// `fn` runs once, on the event loop, after `widget` has been painted for the first time (so after
// the whole frame it belongs to has been drawn and shown), and only while `context` lives. A
// widget that is not painted within `fallbackMs` (a hidden or minimised window) runs it then, so
// nothing waits for ever. Both go through `Timers`, so tests move them on like other delays.
void afterFirstPaint(QWidget *widget, const QObject *context, std::function<void()> fn, int fallbackMs = 1000);
