/*
 * Keeps the device's region mark and the two image hosts in one function-local state. The mark is
 * read from the settings on first use and then served from memory; `updateLocation` changes both
 * and tells the HTTP client hook and the logger. The hosts are never stored: they are built-in
 * values unless `setHosts` has replaced them in memory.
 */
#include "base/config/image_host_config.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/device_utils.h"

#include <QDebug>

#include <optional>

namespace {

const QString kLocationKey = QStringLiteral("client_location_mark");
const QString kOverseasMark = QStringLiteral("xp");

struct HostState
{
    std::optional<QString> location;
    ImageHostConfig::LocationLogger logger;
    std::optional<QString> imageHost;
    std::optional<QString> uploadHost;
};

HostState &hostState()
{
    static HostState s;
    return s;
}

} // namespace

QString ImageHostConfig::getLocationConfig()
{
    std::optional<QString> &cache = hostState().location;
    if (!cache) {
        try {
            cache = KV::getSysString(kLocationKey, QString());
        } catch (const KvTypeError &e) {
            qWarning() << "=====region mark is not a text:" << e.what();
            // The empty mark is cached too, so a wrong type is warned about once and not on each
            // request for the region.
            cache = QString();
        }
    }
    return *cache;
}

void ImageHostConfig::updateLocation(bool overseas)
{
    // Must be read before the store and the cache change, or the logger would get the new mark
    // twice. A switch back to the mainland reports "xp" and then "".
    const QString before = getLocationConfig();
    const QString after = overseas ? kOverseasMark : QString();
    if (overseas)
        KV::saveSysString(kLocationKey, after);
    else
        KV::remove(kLocationKey);
    // Set before the client is dropped, so that a hook asking for the current host already gets
    // the new region's.
    hostState().location = after;
    ServerHostConfig::dropHttpClient();
    if (hostState().logger)
        hostState().logger(before, after);
}

bool ImageHostConfig::maybeOverseas(const QLocale &systemLocale)
{
    return !DeviceUtils::isChineseMain(systemLocale);
}

QString ImageHostConfig::getLocationName()
{
    return isOverseas() ? S::current().location_option_overseas()
                        : S::current().location_option_china();
}

void ImageHostConfig::setLocationLogger(LocationLogger logger)
{
    hostState().logger = std::move(logger);
}

void ImageHostConfig::resetCaches()
{
    // The logger is left in place, since it is installed by the program and not read from the
    // settings.
    hostState().location.reset();
    hostState().imageHost.reset();
    hostState().uploadHost.reset();
}

QString ImageHostConfig::imageHost()
{
    return hostState().imageHost.value_or(QStringLiteral("https://img.nelvox.example/"));
}

QString ImageHostConfig::uploadHost()
{
    return hostState().uploadHost.value_or(QStringLiteral("https://upload.nelvox.example/"));
}

void ImageHostConfig::setHosts(const QString &imageHost, const QString &uploadHost)
{
    // Image keys are appended directly to the host, so the slash must be there: "abc" becomes
    // "abc/", and "abc/" stays as it is.
    const auto withSlash = [](const QString &host) {
        return host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
    };
    hostState().imageHost = withSlash(imageHost);
    hostState().uploadHost = withSlash(uploadHost);
}
