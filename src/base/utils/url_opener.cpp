/*
 * Opens URLs through the installed opener, or through QDesktopServices when none is set.
 * openOrTell asks canOpen before open; if either says no, it logs the address, calls the notice if
 * there is one and returns false.
 */
#include "base/utils/url_opener.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

UrlOpener *gInstalled = nullptr;

UrlOpener::UnopenedNotice &unopenedNotice()
{
    static UrlOpener::UnopenedNotice notice;
    return notice;
}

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

bool UrlOpener::openOrTell(const QUrl &url, const QUrl &shown)
{
    UrlOpener &opener = current();
    if (opener.canOpen(url) && opener.open(url))
        return true;
    // A valid `shown` stands in for the real URL in the log and the notice; a default-constructed
    // QUrl is invalid, so passing one names `url` itself.
    const QUrl address = shown.isValid() ? shown : url;
    qDebug().noquote() << "UrlOpener: nothing could open" << address.toString();
    if (unopenedNotice())
        unopenedNotice()(address);
    return false;
}

void UrlOpener::installUnopenedNotice(UnopenedNotice notice)
{
    unopenedNotice() = std::move(notice);
}

bool SystemUrlOpener::canOpen(const QUrl &url) const
{
    // Checks only the form of the URL; whether the desktop accepts it is known only from the
    // result of open.
    return url.isValid() && !url.scheme().isEmpty();
}

bool SystemUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
