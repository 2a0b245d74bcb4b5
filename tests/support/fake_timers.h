#pragma once

#include "base/utils/timers.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <vector>

// Delayed calls that tests run by hand. While it lives it is the application's timers: a call
// scheduled for 250 ms runs when the test has moved the timers on by 250 ms (`advance`), in the
// order of its due time (calls due at the same time in the order they were scheduled), and not
// at all when its context has gone.
//
//   FakeTimers timers;
//   page->start();               // schedules its load in 250 ms
//   timers.advance(249);         // nothing yet
//   timers.advance(1);           // the load runs
class FakeTimers final : public Timers
{
public:
    FakeTimers() { Timers::install(this); }
    ~FakeTimers() override { Timers::install(nullptr); }
    FakeTimers(const FakeTimers &) = delete;
    FakeTimers &operator=(const FakeTimers &) = delete;

    void schedule(int ms, const QObject *context, std::function<void()> fn) const override
    {
        pending_.push_back({ now_ + std::max(ms, 0), sequence_++, QPointer<const QObject>(context),
            std::move(fn) });
    }

    // Moves time on by `ms` and runs every call that falls due meanwhile (also calls that those
    // calls schedule within the span).
    void advance(int ms)
    {
        const qint64 until = now_ + ms;
        for (;;) {
            auto next = std::min_element(
                pending_.begin(), pending_.end(), [](const Call &a, const Call &b) {
                    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
                });
            if (next == pending_.end() || next->due > until)
                break;
            Call call = std::move(*next);
            pending_.erase(next);
            now_ = call.due;
            if (call.context && call.fn)
                call.fn();
        }
        now_ = until;
    }

    // The calls still waiting (including those whose context is gone).
    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    struct Call
    {
        qint64 due;
        qint64 sequence;
        QPointer<const QObject> context;
        std::function<void()> fn;
    };
    mutable std::vector<Call> pending_;
    mutable qint64 sequence_ = 0;
    qint64 now_ = 0;
};
