#pragma once

#include <utility>

// Marks the requests posted while it lives as a background refresh: work the application
// starts by itself (a page's automatic load, a periodic or start-up fetch, a synchronisation
// after a change), as opposed to a user's action (a Save, a tap on refresh, pull-to-refresh,
// F5). The request layer tells a network failure of a background refresh only once until the
// service answers again (NetworkFailureNotice), and its toasts never cover a dialog or a sheet:
// they wait until it closes.
//
// A request takes the mark when it is posted, which the API calls do before they first wait,
// so the scope only needs to span the call that starts the request, never an await:
//
//     .remote = [userId] { return asBackgroundRefresh([&] { return AssetAPI::list(userId, 1); }); }
//
// Inside a coroutine, name the started task and await it afterwards. Scopes nest; `on` false
// leaves the requests as they are (a user's action), so one call site serves both.
class BackgroundRefresh
{
public:
    explicit BackgroundRefresh(bool on = true)
        : previous_(current())
    {
        current() = previous_ || on;
    }
    ~BackgroundRefresh() { current() = previous_; }
    BackgroundRefresh(const BackgroundRefresh &) = delete;
    BackgroundRefresh &operator=(const BackgroundRefresh &) = delete;

    // Whether a request posted now belongs to a background refresh.
    static bool active() { return current(); }

private:
    static bool &current()
    {
        static bool active = false;
        return active;
    }

    bool previous_ = false;
};

// Runs `start` (which posts the requests and gives their task) as a background refresh when
// `on` is true.
template<class F> auto asBackgroundRefresh(F &&start, bool on = true)
{
    const BackgroundRefresh scope(on);
    return std::forward<F>(start)();
}
