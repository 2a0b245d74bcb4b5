/*
 * Parses an upgrade offer and keeps the user's refusal of it in KV. The refusal is keyed by
 * version code alone, so an offer parsed again with the same code stays refused, while another
 * code has its own flag.
 */
#include "base/remote_config/upgrade_version_info.h"

#include "base/kv/kv.h"
#include "base/records/json_reader.h"

std::optional<UpgradeVersionInfo> UpgradeVersionInfo::fromJson(const Json &map)
{
    if (!map.is_object())
        return std::nullopt;
    const JsonReader r(map, "UpgradeVersionInfo");
    for (const char *key : { "versionName", "versionCode", "changeLogs", "downloadUrl" }) {
        // Only presence is tested: a key holding null passes and gets its fallback below.
        if (!r.has(key))
            return std::nullopt;
    }
    UpgradeVersionInfo info;
    info.title = r.text("title");
    info.versionName = r.isNull("versionName") ? QStringLiteral("") : r.requireText("versionName");
    info.versionCode = r.intOr("versionCode", -1);
    // The presence check above guarantees that find has an element to dereference here.
    info.changeLogs = parseJsonLogs(*r.find("changeLogs"));
    info.downloadUrl = r.text("downloadUrl");
    info.readRange(r);
    return info;
}

std::optional<QStringList> UpgradeVersionInfo::parseJsonLogs(const Json &value)
{
    if (!value.is_array())
        return std::nullopt;
    QStringList logs;
    for (const Json &line : value) {
        // Texts are taken directly because dump would keep their JSON quotes; a number 3 becomes
        // "3".
        logs.append(line.is_string() ? QString::fromStdString(line.get<std::string>())
                                     : QString::fromStdString(line.dump()));
    }
    return logs;
}

QString UpgradeVersionInfo::ignoreKey(qint64 versionCode)
{
    return QStringLiteral("configkit_ignore_version_") + QString::number(versionCode);
}

bool UpgradeVersionInfo::isIgnored(qint64 versionCode)
{
    try {
        return KV::getSysBool(ignoreKey(versionCode));
    } catch (const KvTypeError &) {
        return false;
    }
}

void UpgradeVersionInfo::markIgnored(qint64 versionCode)
{
    KV::saveSysBool(ignoreKey(versionCode), true);
}
