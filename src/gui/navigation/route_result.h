#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <vector>

// The result of one navigator route (a page, a sheet or a dialog), awaited by whoever opened it.
// It completes once, with the value the route was closed with, or with an invalid QVariant when
// it was closed without one or went away with the window. Awaiters resume at once, in order.
class RouteResult
{
public:
    bool isDone() const { return done_; }
    const QVariant &value() const { return value_; }

    // Completes the result (later calls do nothing) and resumes every awaiter.
    void complete(QVariant value)
    {
        if (done_)
            return;
        done_ = true;
        value_ = std::move(value);
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (std::coroutine_handle<> h : waiters)
            h.resume();
    }

    // co_await support: `QVariant v = co_await RouteResult::await(result);`
    struct Awaiter
    {
        std::shared_ptr<RouteResult> result;
        bool await_ready() const noexcept { return result->done_; }
        void await_suspend(std::coroutine_handle<> h) { result->waiters_.push_back(h); }
        QVariant await_resume() const { return result->value_; }
    };
    static Awaiter await(std::shared_ptr<RouteResult> result)
    {
        return Awaiter { std::move(result) };
    }

private:
    bool done_ = false;
    QVariant value_;
    std::vector<std::coroutine_handle<>> waiters_;
};

// Implemented by route contents that want the two phases of their life driven by the
// navigator: `routeStarted` once the route is on the navigator (after construction, so a page
// never makes virtual calls from its constructor), `routeDisposed` when it leaves, before the
// widget is deleted. BasePage implements it.
class RouteAware
{
public:
    virtual ~RouteAware() = default;
    virtual void routeStarted() = 0;
    virtual void routeDisposed() = 0;
};
