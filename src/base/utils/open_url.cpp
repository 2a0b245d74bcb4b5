/*
 * Turns a text into a web address, checks it and hands it to UrlOpener, folding every outcome into
 * a bool. The client query is added before the check, so the address tested is the very one
 * opened. A refused address is only logged, while an exception is also reported through
 * HandledErrors.
 */
#include "base/utils/open_url.h"

#include "base/utils/handled_errors.h"
#include "base/utils/package_utils.h"
#include "base/utils/url_opener.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace {

bool failed(const QString &url, const QString &error)
{
    qDebug().noquote() << "=====打开链接失败 url=" + url;
    HandledErrors::report(
        QStringLiteral("openUrl failed: url=") + url + QStringLiteral(" ex=") + error);
    return false;
}

} // namespace

bool openUrl(const QString &url, bool beautyUrl)
{
    try {
        const QString address = beautyUrl ? PackageUtils::beautyWebUrl(url) : url;
        // Strict parsing leaves a malformed address invalid instead of repairing it, so the test
        // below judges the text as given.
        const QUrl target(address, QUrl::StrictMode);
        if (!UrlOpener::isWebAddress(target)) {
            qDebug().noquote() << "openUrl: not a web address:" << url;
            return false;
        }
        qDebug().noquote() << "openUrl=" + address;
        // The address to copy when no browser starts is the one the user chose, without the
        // client query.
        const QUrl chosen(url, QUrl::StrictMode);
        return UrlOpener::openOrTell(target, UrlOpener::isWebAddress(chosen) ? chosen : target);
    } catch (const std::exception &e) {
        return failed(url, QString::fromUtf8(e.what()));
    } catch (...) {
        return failed(url, QStringLiteral("unknown error"));
    }
}
