#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// Work of one view split into parts, each given a turn of the event loop to itself: a part runs
// `Timers::kNextPartMs` after the part before it ran (after it was queued when none is waiting),
// so the window lays out and paints each part, and the loop rests, before the next. Parts of
// several sources queued together (a list's rows, then a chart, then more rows) take their turns
// one after the other in the order queued, never two in one busy turn as their own timers would
// when they fall due together.
//
//     parts.add(this, [this, turn] { if (turn == turn_) showChart(); });
//
// A part runs only while its `context` lives; a part that depends on state that may have moved
// on meanwhile (newer data, another user) checks it itself when it runs. Delays go through
// `Timers`, so tests move them on like other delays.
class PartQueue : public QObject
{
public:
    explicit PartQueue(QObject *parent = nullptr);

    void add(const QObject *context, std::function<void()> fn);
    // `fn` as a part of `queue` when the view was given one, else on a timer of its own after
    // `delayMs` (the view's own pace), while `context` lives.
    static void addOrDelay(
        PartQueue *queue, int delayMs, const QObject *context, std::function<void()> fn);
    // Parts queued and not yet run (those whose context is gone included).
    qsizetype size() const { return qsizetype(parts_.size()); }

private:
    void schedule();
    void runNext();

    struct Part
    {
        QPointer<const QObject> context;
        std::function<void()> fn;
    };
    std::deque<Part> parts_;
    bool scheduled_ = false;
};
