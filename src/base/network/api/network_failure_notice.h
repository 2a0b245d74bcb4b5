#pragma once

// What the user is told of a request that ended without a valid answer of the service (no
// connection, a time-out, an HTTP error status, a body that is not the service's envelope, data
// of the wrong form). The one rule of the request layer:
//
// - A failure of work the user asked for (a Save, a sign-in, a tap on refresh, pull-to-refresh,
//   F5) is always told as the failure it is.
// - A background refresh (work the application starts by itself: a page's automatic load, a
//   periodic or start-up fetch; see BackgroundRefresh) fails quietly: the failure is logged,
//   never shown as one.
// - Only while a user is signed in does a background refresh that could not reach the service
//   (no connection, a time-out) say anything: one calm notice that the application is offline
//   ("network_offline_notice"), and only when nothing has been told since the service last
//   answered. Signed out, the application works on this device alone and says nothing.
//
// Any answer of the service (a success or a refusal) makes the next offline notice possible
// again. One state for the process, on the view thread.
class NetworkFailureNotice
{
public:
    enum class Notice {
        None, // logged only
        Failure, // the failure's own toast
        Offline, // the calm offline notice
    };

    struct Failed
    {
        // The request was posted by a background refresh.
        bool backgroundRefresh = false;
        // The request was sent in a sign-in (a user and his token).
        bool signedIn = false;
        // The service could not be reached (no connection, a time-out); false for an answer
        // that was not the service's (an HTTP error status, a body of another form).
        bool unreachable = false;
    };

    // A request ended without a valid answer of the service: what it tells.
    static Notice noticeFor(const Failed &failed);
    // The service answered a request.
    static void onAnswer();
    // Back to the start of a run (nothing told yet); for tests.
    static void reset();
};
