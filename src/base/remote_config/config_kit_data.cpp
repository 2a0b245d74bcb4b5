#include "base/remote_config/config_kit_data.h"

#include "base/records/json_reader.h"

namespace {

std::optional<QStringList> readTexts(const JsonReader &r, const char *key)
{
    return r.list<QString>(key, JsonReader::NullList::Empty, [&r, key](const Json &entry) {
        if (!entry.is_string())
            r.fail(key, "a list of texts", entry);
        return std::optional<QString>(QString::fromStdString(entry.get<std::string>()));
    });
}

} // namespace

std::optional<ConfigKitData> ConfigKitData::fromJson(const Json &map)
{
    if (!map.is_object() || map.empty())
        return std::nullopt;
    const JsonReader r(map, "ConfigKitData");
    ConfigKitData data;
    data.upkitInterval = r.intOr("upkitInterval", -1);
    data.apiHost = readTexts(r, "apiHost");
    data.overseasHost = readTexts(r, "overseasHost");
    data.resHost = r.text("resHost");
    data.upkitUrls = readTexts(r, "upkitUrls");
    if (const std::optional<Json> windows = r.objectOrNull("windows")) {
        const JsonReader w(*windows, "ConfigKitData.windows");
        if (const std::optional<Json> notice = w.objectOrNull("notice"))
            data.notice = ConfigKitNotice::fromJson(*notice);
        if (const std::optional<Json> version = w.objectOrNull("version"))
            data.version = UpgradeVersionInfo::fromJson(*version);
    }
    return data;
}

bool ConfigKitData::canUpgrade(qint64 buildNumber) const
{
    if (!version || buildNumber >= version->versionCode)
        return false;
    return version->inBuildRange(buildNumber);
}

bool ConfigKitData::hasNotice(qint64 buildNumber) const
{
    return notice && notice->isEnable(buildNumber);
}

std::optional<UpgradeVersionInfo> ConfigKitData::offerToShow() const
{
    if (!version || version->isIgnored())
        return std::nullopt;
    return version;
}
