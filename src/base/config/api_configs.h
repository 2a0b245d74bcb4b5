#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// Device-wide values that the server sends in the client configuration ("configs"): guide page
// addresses, the cover image host, the filing text, a profile link and the crash-report switch.
// Stored in the system settings "apiconfa_" + name; every member of the server's map is kept.
class ApiConfigs
{
public:
    static QString getRealKey(const QString &name) { return QStringLiteral("apiconfa_") + name; }

    // The stored text, or `def` when absent (or not a text).
    static std::optional<QString> getString(
        const QString &name, const std::optional<QString> &def = std::nullopt);
    // Whether crash reports are uploaded ("crashkit_enable"); true until the server says no.
    static bool getBool();

    // Null removes, a map is stored as its JSON text, an integer, a text or a boolean (1 or 0)
    // as such; another kind is not stored and gives false.
    static bool save(const QString &name, const Json &value);
    // Saves every member of a non-empty map, in one file write.
    static void saveConfigs(const Json &configs);
    static void updateCrashKit(bool enable);

    static QString getShareBookGuideUrl();
    static QString getRepeatTaskGuideUrl();
    static QString getInstallmentGuideUrl();
    // Host of book cover images, ending in "/".
    static QString getCoverImageHost();
    // The filing text of the about page; none when the server sent none.
    static std::optional<QString> getAppBeiAn();
    static QString getXHSEntry();
};
