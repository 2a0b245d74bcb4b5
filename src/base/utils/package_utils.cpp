/*
 * Builds the texts that identify the application to web pages: a query for addresses, a parameter
 * list and a user agent, filled from AppConfig. The user agent joins the webParams() list with
 * webIdentity(), and isOwnWebPage() decides whether a page receives that second part.
 * AppConfig::current() is read anew at each call, except for the webParams() list, which keeps the
 * values of its first call.
 */
#include "base/utils/package_utils.h"

#include "base/utils/app_config.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"

#include <QCoreApplication>

namespace {

QString webIdentity(const QString &userId)
{
    const AppConfig &config = AppConfig::current();
    // Read once, because the same text goes into the hash and into the time field: two readings
    // could fall in different seconds and the proof would not match the time beside it.
    const QString time = QString::number(Clock::nowSeconds());
    const QString proof = md5_encode(config.webSignWord + userId + config.webSignNumber + time);
    return QStringLiteral("uid=") + config.webUidPrefix + userId + config.webUidSuffix
        + QStringLiteral(";uenc=") + proof + QStringLiteral(";time=") + time;
}

} // namespace

PackageInfo PackageUtils::getPackageInfoCompat()
{
    const AppConfig &config = AppConfig::current();
    PackageInfo info;
    info.appName = QCoreApplication::applicationName();
    info.packageName = config.applicationId;
    info.version = config.versionName;
    info.buildNumber = config.buildNumberText();
    return info;
}

QString PackageUtils::getMarket()
{
    return AppConfig::current().channel;
}

QString PackageUtils::beautyWebUrl(const QString &url)
{
    const AppConfig &config = AppConfig::current();
    const QString query = QStringLiteral("&nxclient=nelvox&nxvc=") + config.buildNumberText()
        + QStringLiteral("&os=") + config.platformCode;
    // The query has to go before the fragment: "page#top" splits into "page" and "#top" and
    // becomes "page?&nxclient=...#top". Only the part before "#" is searched for a "?", so one
    // inside the fragment does not count.
    const qsizetype hash = url.indexOf(u'#');
    const QString base = hash < 0 ? url : url.left(hash);
    const QString fragment = hash < 0 ? QString() : url.mid(hash);
    return base + (base.contains(u'?') ? QString() : QStringLiteral("?")) + query + fragment;
}

const QList<QPair<QString, QString>> &PackageUtils::webParams()
{
    static const QList<QPair<QString, QString>> params = [] {
        const AppConfig &config = AppConfig::current();
        return QList<QPair<QString, QString>> {
            { QStringLiteral("nxclient"), QStringLiteral("nelvox") },
            { QStringLiteral("os"), config.platformCode },
            { QStringLiteral("nxmk"), config.channel },
            { QStringLiteral("nxvc"), config.buildNumberText() },
            { QStringLiteral("nxpkg"), config.applicationId },
        };
    }();
    return params;
}

QString PackageUtils::getWebViewUserAgent(const QUrl &target, const QString &signedInUserId)
{
    QString text;
    for (const auto &[key, value] : webParams())
        text += u';' + key + u'=' + value;
    text += u';';
    if (!signedInUserId.isEmpty() && isOwnWebPage(target))
        text += webIdentity(signedInUserId);
    text += u';';
    return text;
}

bool PackageUtils::isOwnWebPage(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    // The fully encoded host is in its ASCII form, so a configured domain matches only when it is
    // written that way too.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    for (const QString &domain : AppConfig::current().ownWebDomains) {
        const QString own = domain.toLower();
        // The added dot makes the match end at a label: for "pages.test", "a.pages.test" passes
        // and "mypages.test" does not.
        if (host == own || host.endsWith(u'.' + own))
            return true;
    }
    return false;
}

bool PackageUtils::showDebugInfo(const QString &signedInUserId)
{
    return !signedInUserId.isEmpty() && AppConfig::current().debugUserIds.contains(signedInUserId);
}
