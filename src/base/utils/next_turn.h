#pragma once

#include "base/utils/timers.h"

#include <QObject>

#include <functional>

// A call run once on the next turn of the event loop however often it is asked for before
// then: a burst of events (a synchronisation's end, a bill saved, a category changed) gives
// one reload. The call runs only while `context` lives; it goes through `Timers`, so tests
// decide when it runs.
class NextTurn
{
public:
    NextTurn(const QObject *context, std::function<void()> call)
        : context_(context)
        , call_(std::move(call))
    { }

    void request()
    {
        if (pending_)
            return;
        pending_ = true;
        Timers::singleShot(0, context_, [this] {
            pending_ = false;
            call_();
        });
    }
    bool pending() const { return pending_; }

private:
    const QObject *context_;
    std::function<void()> call_;
    bool pending_ = false;
};
