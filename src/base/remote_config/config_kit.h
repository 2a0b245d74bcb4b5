#pragma once

#include "base/remote_config/config_kit_data.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The remote configuration: the small JSON file "nx.json" that the service publishes on static
// hosts. `pull` fetches it at most once per refresh interval from the location that worked last
// (else the built-in one), trying the backup locations of the last file when a location fails;
// it stores the API hosts, the resource host, the backup locations and the interval that the
// file sets, and gives the file's data with the notice and the upgrade offer that apply to this
// build.
//
// Settings (system scope): "configkit_request_interval" (ms, -1 when none),
// "configkit_upgrade_time" (refresh stamp of the last successful fetch), "configkit_cur_url4"
// (the location that worked last), "configkit_all_urls" (the backup locations, a JSON list).
//
// Every location and every pushed host must pass `SecureUrl` (https); others are logged and
// ignored.
class ConfigKit
{
public:
    static constexpr auto kDefaultUrl = "https://static.nelvox.example/config/nx.json";
    static constexpr int kTimeoutMs = 8000;
    static constexpr int kMaxTries = 3;

    static constexpr auto kIntervalKey = "configkit_request_interval";
    static constexpr auto kStampKey = "configkit_upgrade_time";
    static constexpr auto kCurrentUrlKey = "configkit_cur_url4";
    static constexpr auto kAllUrlsKey = "configkit_all_urls";

    // The data of the file, or none: not due yet, no location answered with a usable file, or
    // the file could not be read. A failure stores nothing, so the next start tries again. The
    // notice is left in the result only when it is due (and is then counted as shown); the offer
    // only when it is for a newer build that it applies to.
    static QCoro::Task<std::optional<ConfigKitData>> pull();

    // The fetch over the locations, at most `kMaxTries` of them.
    static QCoro::Task<std::optional<ConfigKitData>> doHttpRequest();
    // One GET of `url`: the file's data, or none for any failure (logged).
    static QCoro::Task<std::optional<ConfigKitData>> doHttpRequestOnce(QString url, int tryNumber);

    // The stored location that worked last, or the built-in one.
    static QString currentUrl();
    // The stored backup locations that pass the https rule.
    static QStringList backupUrls();
    // "Mozilla/5.0;Nelvox/<version>(<build>);Platform/windows;"
    static QString userAgent();
};
