/*
 * Builds the address of a bill's picture and hands it out only when it matches a configured host,
 * so callers get a fetchable address or a null text.
 */
#include "base/bill/bill_image_address.h"

#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/records/bill.h"

#include <QUrl>

bool BillImageAddress::isAllowed(const QString &address, const QStringList &allowedHosts)
{
    const QUrl url(address, QUrl::StrictMode);
    // A bare image name or a relative path has no scheme and fails here, before any host is
    // compared.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return false;
    for (const QString &allowed : allowedHosts) {
        const QUrl host(allowed);
        if (host.scheme() == QLatin1String("https")
            && host.host().compare(url.host(), Qt::CaseInsensitive) == 0
            && host.port(443) == url.port(443))
            return true;
    }
    return false;
}

QStringList BillImageAddress::serviceHosts()
{
    return { ImageHostConfig::imageHost(), ServerHostConfig::getResUrl(QString()) };
}

QString BillImageAddress::imageUrl(const QString &key, bool small)
{
    const QString url = Bill::getImageUrls(key, small, ImageHostConfig::imageHost());
    return !url.isEmpty() && isAllowed(url, serviceHosts()) ? url : QString();
}
