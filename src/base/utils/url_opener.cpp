#include "base/utils/url_opener.h"

#include <QDesktopServices>

namespace {

UrlOpener *gInstalled = nullptr;

} // namespace

UrlOpener &UrlOpener::current()
{
    static SystemUrlOpener system;
    return gInstalled ? *gInstalled : system;
}

void UrlOpener::install(UrlOpener *opener)
{
    gInstalled = opener;
}

bool UrlOpener::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool SystemUrlOpener::canOpen(const QUrl &url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool SystemUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
