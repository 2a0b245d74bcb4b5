/*
 * Decides whether a URL may be used. An https URL with a host passes at once; an http one needs a
 * loopback IP address and, besides that, either the process-wide flag or a match with the
 * registered origin. Both settings live in function-local statics, so a change affects every later
 * check.
 */
#include "base/utils/secure_url.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool &loopbackAllowed()
{
    static bool allowed = false;
    return allowed;
}

// The host and port of the loopback origin of the run; empty host for none.
struct Origin
{
    QString host;
    int port = -1;
};

Origin &loopbackOrigin()
{
    static Origin origin;
    return origin;
}

} // namespace

bool SecureUrl::isAccepted(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !isLoopbackHttp(parsed))
        return false;
    return loopbackAllowed() || isLoopbackOrigin(parsed);
}

bool SecureUrl::isLoopbackOrigin(const QUrl &url)
{
    const Origin &origin = loopbackOrigin();
    // Hosts are compared as parsed addresses, not as text. A URL without a port counts as port 80,
    // as it does when the origin is stored.
    return !origin.host.isEmpty() && url.scheme().toLower() == QLatin1String("http")
        && QHostAddress(url.host()) == QHostAddress(origin.host) && url.port(80) == origin.port;
}

bool SecureUrl::isLoopbackHttp(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("http"))
        return false;
    // A name such as localhost is no IP literal, so it gives a null address and is refused without
    // a lookup.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool SecureUrl::setLoopbackOrigin(const QUrl &origin)
{
    if (origin.isEmpty()) {
        loopbackOrigin() = {};
        return true;
    }
    if (!isLoopbackHttp(origin))
        return false;
    loopbackOrigin() = { origin.host(), origin.port(80) };
    return true;
}

void SecureUrl::setLoopbackHttpAllowed(bool allowed)
{
    loopbackAllowed() = allowed;
}

bool SecureUrl::loopbackHttpAllowed()
{
    return loopbackAllowed();
}
