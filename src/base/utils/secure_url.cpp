#include "base/utils/secure_url.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool &loopbackAllowed()
{
    static bool allowed = false;
    return allowed;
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
    if (scheme == QLatin1String("http") && loopbackAllowed()) {
        const QHostAddress address(parsed.host());
        return !address.isNull() && address.isLoopback();
    }
    return false;
}

void SecureUrl::setLoopbackHttpAllowed(bool allowed)
{
    loopbackAllowed() = allowed;
}

bool SecureUrl::loopbackHttpAllowed()
{
    return loopbackAllowed();
}
