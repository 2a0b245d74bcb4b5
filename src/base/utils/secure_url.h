#pragma once

#include <QString>
#include <QUrl>

// Which addresses may receive the application's traffic when they come from outside the build
// (hosts pushed by the remote configuration, its backup locations, the crash-collection
// service, and every host read back from the settings): only https URLs with a host, since API
// calls carry the login token and a plain or forged location could redirect every later call.
//
// Tests reach the fake service over plain http on 127.0.0.1: `setLoopbackHttpAllowed(true)`
// lets http URLs of the loopback host pass as well. Production never sets it.
//
// A run pointed at a service on this machine (`--service-host http://127.0.0.1:<port>/`, see
// ServiceRun) names that one origin with `setLoopbackOrigin`: http URLs of exactly its loopback
// address and port pass too; every other host stays https-only.
class SecureUrl
{
public:
    static bool isAccepted(const QString &url);

    static void setLoopbackHttpAllowed(bool allowed);
    static bool loopbackHttpAllowed();

    // Lets plain http to `origin` (scheme, loopback address and port; the path is ignored)
    // pass. False, changing nothing, when it is not an http URL of a loopback address (an IP
    // literal: a name could resolve elsewhere). An empty URL removes it.
    static bool setLoopbackOrigin(const QUrl &origin);
    static bool isLoopbackHttp(const QUrl &url);
    // Whether `url` is an http URL of the origin named by `setLoopbackOrigin`.
    static bool isLoopbackOrigin(const QUrl &url);
};
