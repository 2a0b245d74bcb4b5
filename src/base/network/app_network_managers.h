#pragma once

class QNetworkAccessManager;

// The QNetworkAccessManagers of the application's HTTP clients and image downloads.
//
// A manager runs its requests in a network thread of its own, and that thread hands every event
// to the application object (QCoreApplication::instance()). The application's destructor clears
// that instance early, before it deletes its children: a network thread still delivering events
// at that moment can find the instance set and then call through it once it is null, which
// crashes the process at exit (rarely: only when the thread is busy just then, e.g. with a
// connection the server closes as the process ends).
//
// So a manager made here is a child of the application object and is deleted, its network
// thread stopped and waited for, as the application object starts to end: by a post routine,
// which Qt runs first in the application's destructor, while the instance is still whole.
// Requests still running then are cut off, as they would be at exit anyway.
class AppNetworkManagers
{
public:
    // A new manager that ends with the application object. Made outside the application's
    // thread (or with no application object) it has no parent and belongs to the caller.
    static QNetworkAccessManager *create();

    // Deletes every manager made by `create` that is still alive and ends every `CurlSession`
    // (the post routine; also for a process that must end them earlier).
    static void endAll();
};
