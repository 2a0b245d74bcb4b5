#pragma once

#include <QString>

// Which addresses may receive the application's traffic when they come from outside the build
// (hosts pushed by the remote configuration, its backup locations, the crash-collection
// service, and every host read back from the settings): only https URLs with a host, since API
// calls carry the login token and a plain or forged location could redirect every later call.
//
// Tests reach the fake service over plain http on 127.0.0.1: `setLoopbackHttpAllowed(true)`
// lets http URLs of the loopback host pass as well. Production never sets it.
class SecureUrl
{
public:
    static bool isAccepted(const QString &url);

    static void setLoopbackHttpAllowed(bool allowed);
    static bool loopbackHttpAllowed();
};
