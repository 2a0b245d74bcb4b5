#pragma once

// Whether the toast of a network failure is shown: a request that ended without an answer of
// the service (no connection, a time-out, an HTTP error status, a body that is not the
// service's envelope).
//
// A failure of work the user started (a Save, a tap on refresh, pull-to-refresh, F5) is always
// told. A failure of a background refresh (a page's automatic load, a periodic or start-up
// fetch; see BackgroundRefresh) is told only when no network failure has been told since the
// service last answered: offline, the user hears it once, not at every page he opens. Any
// answer of the service (a success or a refusal) makes the next background failure told again.
//
// One state for the process, on the view thread.
class NetworkFailureNotice
{
public:
    // A request ended without an answer of the service and would tell it; whether it does.
    // `backgroundRefresh`: the request was posted by a background refresh.
    static bool shouldTell(bool backgroundRefresh);
    // The service answered a request.
    static void onAnswer();
    // Back to the start of a run (nothing told yet); for tests.
    static void reset();
};
