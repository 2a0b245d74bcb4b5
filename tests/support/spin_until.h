#pragma once

// Waiting on the event loop, for the tests of both layers (no widgets needed).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <functional>

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until `until` holds or `ms` have passed; gives `until`'s last answer.
// The default only bounds a wait that fails: pages load behind timers, the database and the
// loopback service, which a sanitized build on a loaded two-core machine may take seconds for.
inline bool spinUntil(const std::function<bool()> &until, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (until && until())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return until && until();
}

inline void spinFor(int ms)
{
    spinUntil({}, ms);
}
