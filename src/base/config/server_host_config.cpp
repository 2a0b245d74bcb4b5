/*
 * Picks the host for API calls and keeps the resource host and the proxy, all in one
 * function-local state filled on demand. A run host comes first; otherwise the region mark of
 * ImageHostConfig chooses one of two LocationHostConfig objects, which resolves its own route.
 * Changes of the run host, the route or the proxy update that state first and then call
 * `dropHttpClient`, so the installed hook sees the new values. Saving a pushed host or a resource
 * host does not call it.
 */
#include "base/config/server_host_config.h"

#include "base/config/image_host_config.h"
#include "base/config/location_host_config.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/kv/kv.h"
#include "base/utils/secure_url.h"

#include <QDebug>

#include <memory>
#include <optional>

namespace {

const QString kApiHostKey = QStringLiteral("api_host");
const QString kResHostKey = QStringLiteral("configkit_res_host");
const QString kProxyKey = QStringLiteral("server_proxy");

struct Hosts
{
    // Both sets are built on first use, because the mainland default depends on a setting that
    // must be readable by then.
    std::unique_ptr<LocationHostConfig> mainland;
    std::unique_ptr<LocationHostConfig> overseas;
    std::optional<QString> resHost;
    std::optional<QString> proxy;
    QString runHost;
    std::function<void()> clientReset;
};

Hosts &hosts()
{
    static Hosts h;
    return h;
}

QString readHostText(const QString &key)
{
    try {
        return KV::getSysString(key, QString());
    } catch (const KvTypeError &e) {
        qWarning() << "=====host setting is not a text:" << key << e.what();
        return QString();
    }
}

} // namespace

QString ServerHostConfig::getCurrentHost()
{
    // The run host hides the sets without changing them: a route selected meanwhile is still saved
    // and applies once the run host is empty again.
    const QString &run = hosts().runHost;
    return run.isEmpty() ? currentConfig().getCurrentHost() : run;
}

bool ServerHostConfig::setRunHost(const QString &url)
{
    const QString host = LocationHostConfig::normalized(url.trimmed());
    // Empty skips the check because it clears the run host. A refused host returns before the
    // state changes, so the previous run host and client stay in use.
    if (!host.isEmpty() && !SecureUrl::isAccepted(host)) {
        qWarning().noquote() << "=====run host refused (neither https nor the run's loopback):"
                             << host;
        return false;
    }
    hosts().runHost = host;
    dropHttpClient();
    return true;
}

QString ServerHostConfig::runHost()
{
    return hosts().runHost;
}

LocationHostConfig &ServerHostConfig::currentConfig()
{
    return ImageHostConfig::isOverseas() ? overseasConfig() : mainlandConfig();
}

LocationHostConfig &ServerHostConfig::mainlandConfig()
{
    Hosts &h = hosts();
    if (!h.mainland) {
        // An accepted "api_host" replaces the built-in default, and with it the second entry of
        // the route list; the backup host stays first. It is read when the set is built, so a
        // later change shows only after `resetCaches`.
        QString defaultHost
            = LocationHostConfig::acceptedHost(readHostText(kApiHostKey), kApiHostKey);
        if (defaultHost.isEmpty())
            defaultHost = QLatin1String(kMainApiHost);
        h.mainland = std::make_unique<LocationHostConfig>(
            QString(), defaultHost, QStringList { QLatin1String(kBackupApiHost), defaultHost });
    }
    return *h.mainland;
}

LocationHostConfig &ServerHostConfig::overseasConfig()
{
    Hosts &h = hosts();
    if (!h.overseas) {
        h.overseas = std::make_unique<LocationHostConfig>(QStringLiteral("overseas"),
            QLatin1String(kOverseasApiHost), QStringList { QLatin1String(kOverseasApiHost) });
    }
    return *h.overseas;
}

QString ServerHostConfig::getSelectHost()
{
    return currentConfig().getSelectHost();
}

QList<Host> ServerHostConfig::getSelectHostList()
{
    const S &s = S::current();
    QList<Host> hosts;
    for (const QString &host : currentConfig().hostList()) {
        // The first name label: between "https://" or "http://" and the first "."; "null"
        // for an address with neither prefix.
        QString label = QStringLiteral("null");
        // Takes the text after the scheme up to the first dot: the built-in main host gives "api",
        // shown as "client-api" inside the route name.
        for (const QLatin1String scheme : { QLatin1String("https://"), QLatin1String("http://") }) {
            if (host.startsWith(scheme)) {
                label = host.mid(scheme.size()).section(QLatin1Char('.'), 0, 0);
                break;
            }
        }
        hosts.append(
            { withParentheses(s.network_route(), QStringLiteral("client-") + label), host });
    }
    // The empty URL, given to `updateSelectHost`, removes the selected route, so the configured
    // host applies again.
    hosts.append({ s.network_route_default(), QString() });
    return hosts;
}

void ServerHostConfig::updateSelectHost(const QString &url)
{
    currentConfig().saveSelectHost(url);
    dropHttpClient();
}

void ServerHostConfig::updateConfigHost(const QString &url)
{
    // Goes to the mainland set whatever the current region is; the overseas set has its own update
    // below.
    mainlandConfig().saveConfigHost(url);
}

void ServerHostConfig::updateOverSeasConfigHost(const QString &url)
{
    overseasConfig().saveConfigHost(url);
}

void ServerHostConfig::updateResHost(const QString &url)
{
    const QString host = LocationHostConfig::normalized(url);
    if (!host.isEmpty() && LocationHostConfig::acceptedHost(host, kResHostKey).isEmpty())
        return;
    if (host.isEmpty()) {
        KV::remove(kResHostKey);
        // Unset rather than empty, so the next `getResUrl` reads the settings again and falls back
        // to the built-in host.
        hosts().resHost.reset();
        return;
    }
    hosts().resHost = host;
    KV::saveSysString(kResHostKey, host);
}

QString ServerHostConfig::getResUrl(const QString &path)
{
    std::optional<QString> &cache = hosts().resHost;
    if (!cache) {
        const QString stored
            = LocationHostConfig::acceptedHost(readHostText(kResHostKey), kResHostKey);
        cache = stored.isEmpty() ? QString::fromLatin1(kResHost) : stored;
    }
    // The cached host already ends in "/", so a `path` with a leading slash would give two in a
    // row.
    return *cache + path;
}

QString ServerHostConfig::getServerProxy()
{
    std::optional<QString> &cache = hosts().proxy;
    if (!cache)
        cache = readHostText(kProxyKey);
    return *cache;
}

void ServerHostConfig::setServerProxy(const QString &proxy)
{
    // Trimmed first, so a text of blanks counts as no proxy and removes the setting.
    const QString value = proxy.trimmed();
    hosts().proxy = value;
    if (value.isEmpty())
        KV::remove(kProxyKey);
    else
        KV::saveSysString(kProxyKey, value);
    dropHttpClient();
}

void ServerHostConfig::setHttpClientResetHook(std::function<void()> hook)
{
    hosts().clientReset = std::move(hook);
}

void ServerHostConfig::dropHttpClient()
{
    // Does nothing until a hook is installed, so hosts can be changed before the request layer is
    // set up.
    if (hosts().clientReset)
        hosts().clientReset();
}

void ServerHostConfig::resetCaches()
{
    Hosts &h = hosts();
    // Destroys both sets, so a reference obtained earlier from `currentConfig`, `mainlandConfig`
    // or `overseasConfig` must not be used afterwards. The run host and the hook are kept, as
    // neither comes from the settings store.
    h.mainland.reset();
    h.overseas.reset();
    h.resHost.reset();
    h.proxy.reset();
}
