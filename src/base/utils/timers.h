#pragma once

#include <QObject>

#include <functional>

// The one source of delayed calls ("load the list 250 ms after the page opened"), so that tests
// run them when they choose instead of sleeping.
//
//     Timers::singleShot(250, this, [this] { load(); });
//
// The call runs once on the event loop after `ms`, and only while `context` still lives. Tests
// install a FakeTimers (tests/support/fake_timers.h), which keeps the calls until it is moved on.
class Timers
{
public:
    // Work spread over turns of the event loop waits this long between its parts: the window
    // lays out and paints a part (a frame or two at 60 Hz) and the loop rests before the next.
    static constexpr int kNextPartMs = 40;

    virtual ~Timers() = default;

    // Runs `fn` once after `ms` milliseconds, unless `context` is gone by then.
    virtual void schedule(int ms, const QObject *context, std::function<void()> fn) const = 0;

    // The timers in use: the event loop's unless a test installed others.
    static const Timers &current();
    // Installs `timers` (not owned); nullptr restores the event loop's.
    static void install(const Timers *timers);

    static void singleShot(int ms, const QObject *context, std::function<void()> fn)
    {
        current().schedule(ms, context, std::move(fn));
    }
};

// The event loop's timers (QTimer::singleShot).
class SystemTimers final : public Timers
{
public:
    void schedule(int ms, const QObject *context, std::function<void()> fn) const override;
};
