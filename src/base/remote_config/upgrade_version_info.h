#pragma once

#include "base/remote_config/base_config_kit_sub_config.h"
#include "base/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// An upgrade offer of the remote configuration: a newer build with its change log and where to
// get it (an in-app link or a web address). The home window shows it in a dialog unless the user
// set this version aside with "Not Now" (system setting "configkit_ignore_version_" + code).
class UpgradeVersionInfo : public BaseConfigKitSubConfig
{
public:
    QString title; // null when none
    QString versionName; // "" when the file gives null
    qint64 versionCode = -1; // a build number; -1 when the file gives null
    std::optional<QStringList> changeLogs; // none when the file gives no list
    QString downloadUrl;

    // None for a value that is not an object or one without "versionName", "versionCode",
    // "changeLogs" or "downloadUrl". Values of the wrong kind throw JsonTypeError.
    static std::optional<UpgradeVersionInfo> fromJson(const Json &map);
    // Each element of a list as its text (texts as they are, other values as their JSON text);
    // none for anything but a list.
    static std::optional<QStringList> parseJsonLogs(const Json &value);

    // "Not Now" of the upgrade dialog, kept per device under "configkit_ignore_version_" + the
    // version code, as a boolean. The dialog sets it through markIgnored(versionCode).
    QString getIgnoreKey() const { return ignoreKey(versionCode); }
    // Whether the user chose "Not Now" for this version.
    bool isIgnored() const { return isIgnored(versionCode); }
    // Records "Not Now" for this version, so that its offer is not shown again.
    void markIgnored() const { markIgnored(versionCode); }

    static QString ignoreKey(qint64 versionCode);
    // A stored value of another kind counts as not set aside.
    static bool isIgnored(qint64 versionCode);
    static void markIgnored(qint64 versionCode);
};
