#pragma once

#include "base/remote_config/config_kit_notice.h"
#include "base/remote_config/upgrade_version_info.h"
#include "base/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The remote configuration file "nx.json" as read: the least time between two fetches, API hosts
// of both regions, the resource host, the backup locations of the file, and the notice and the
// upgrade offer of the desktop application (the "windows" section).
class ConfigKitData
{
public:
    qint64 upkitInterval = -1; // milliseconds; -1 or 0: fetch every time
    std::optional<QStringList> apiHost; // mainland API hosts; the first is used
    std::optional<QStringList> overseasHost; // overseas API hosts; the first is used
    QString resHost; // null when none
    std::optional<QStringList> upkitUrls; // backup locations of the file
    std::optional<ConfigKitNotice> notice;
    std::optional<UpgradeVersionInfo> version;

    // None for a value that is not an object or an empty object. Values of the wrong kind (a
    // list element that is not a text, a "windows" that is not an object...) throw
    // JsonTypeError.
    static std::optional<ConfigKitData> fromJson(const Json &map);

    // Whether the offer is for a newer build than `buildNumber` and applies to it.
    bool canUpgrade(qint64 buildNumber) const;
    // Whether the notice is due for `buildNumber` (ConfigKitNotice::isEnable).
    bool hasNotice(qint64 buildNumber) const;

    // The offer to show: the offer when the user has not set its version aside.
    std::optional<UpgradeVersionInfo> offerToShow() const;
};
