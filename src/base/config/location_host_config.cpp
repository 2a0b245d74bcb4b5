/*
 * Resolves the API host of one region from two settings, each cached in the object after its first
 * read. `getCurrentHost` asks for the selected route first and falls back to the configured host,
 * which itself falls back to the default. Reads and saves both go through `normalized` and
 * `acceptedHost`, so the caches and the store hold hosts of the same form.
 */
#include "base/config/location_host_config.h"

#include "base/kv/kv.h"
#include "base/utils/secure_url.h"

#include <QDebug>

namespace {

QString readText(const QString &key)
{
    try {
        return KV::getSysString(key, QString());
    } catch (const KvTypeError &e) {
        qWarning() << "=====host setting is not a text:" << key << e.what();
        return QString();
    }
}

// A stored host as it may be used: normalised, or "" when none is stored or it is refused.
QString readHost(const QString &key)
{
    return LocationHostConfig::acceptedHost(readText(key), key);
}

} // namespace

LocationHostConfig::LocationHostConfig(
    QString regionMark, QString defaultHost, QStringList hostList)
    : regionMark_(std::move(regionMark))
    , defaultHost_(normalized(defaultHost))
    , hostList_(std::move(hostList))
{ }

QString LocationHostConfig::getCurrentHost()
{
    const QString selected = getSelectHost();
    return selected.isEmpty() ? getConfigHost() : selected;
}

QString LocationHostConfig::getConfigHost()
{
    if (configHost_ && !configHost_->isEmpty())
        return *configHost_;
    const QString stored = readHost(configKey());
    // The default is cached like a pushed host, so later calls skip the store; only the setting
    // tells which of the two it was.
    configHost_ = stored.isEmpty() ? defaultHost_ : stored;
    return *configHost_;
}

QString LocationHostConfig::getSelectHost()
{
    // An empty value is a valid cached answer here, meaning no route is selected, so only a
    // missing one leads to a read.
    if (!selectHost_)
        selectHost_ = readHost(selectKey());
    return *selectHost_;
}

void LocationHostConfig::saveConfigHost(const QString &url)
{
    const QString host = normalized(url);
    // Empty passes this test because it is the request to remove the setting; a refused host
    // leaves before the cache or the store is touched.
    if (!host.isEmpty() && acceptedHost(host, configKey()).isEmpty())
        return;
    if (host.isEmpty()) {
        KV::remove(configKey());
        // Left unset rather than empty, so the next `getConfigHost` works out the default again.
        configHost_.reset();
        return;
    }
    configHost_ = host;
    KV::saveSysString(configKey(), host);
}

void LocationHostConfig::saveSelectHost(const QString &url)
{
    const QString host = normalized(url);
    if (!host.isEmpty() && acceptedHost(host, selectKey()).isEmpty())
        return;
    selectHost_ = host;
    if (host.isEmpty())
        KV::remove(selectKey());
    else
        KV::saveSysString(selectKey(), host);
}

QString LocationHostConfig::normalized(const QString &url)
{
    const QString host = url.trimmed();
    if (host.isEmpty() || host.endsWith(QLatin1Char('/')))
        return host;
    return host + QLatin1Char('/');
}

QString LocationHostConfig::acceptedHost(const QString &url, const QString &what)
{
    const QString host = normalized(url);
    if (host.isEmpty() || SecureUrl::isAccepted(host))
        return host;
    qWarning().noquote() << "=====ignoring a host that is not https:" << what << host;
    return QString();
}

QString LocationHostConfig::configKey() const
{
    // The empty mark gives "configkit__api_host" with two underscores, and "overseas" gives
    // "configkit_overseas_api_host". Stored values depend on these exact spellings.
    return QStringLiteral("configkit_") + regionMark_ + QStringLiteral("_api_host");
}

QString LocationHostConfig::selectKey() const
{
    // No separator follows the mark: the keys are "select_api_host" and "overseasselect_api_host".
    return regionMark_ + QStringLiteral("select_api_host");
}
