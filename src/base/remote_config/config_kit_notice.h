#pragma once

#include "base/remote_config/base_config_kit_sub_config.h"
#include "base/utils/json.h"

#include <QString>

#include <optional>

// A notice of the remote configuration: shown by the home window in a dialog with its title, its
// content and, when `gotoUrl` is set, a button that opens it (an in-app link or a web address).
// A notice is shown at most `maxShowCount` times in all, counted per notice id in the system
// setting "configkit_notice_count_" + id.
class ConfigKitNotice : public BaseConfigKitSubConfig
{
public:
    QString noticeId;
    QString title;
    QString content;
    qint64 startTime = 0; // seconds since the epoch
    qint64 endTime = 0; // seconds since the epoch, inclusive
    qint64 maxShowCount = 1;
    QString gotoUrl; // null when none
    QString gotoTitle; // null when none

    // None for a value that is not an object, an empty object, or one without "noticeId",
    // "title", "content", "startTime" or "endTime". Values of the wrong kind throw JsonTypeError.
    static std::optional<ConfigKitNotice> fromJson(const Json &map);

    // Whether the notice is due for `buildNumber`: the build is in range, now lies within
    // startTime .. endTime and the notice was counted fewer than `maxShowCount` times.
    bool isEnable(qint64 buildNumber) const;
    // Counts one more showing.
    void markShow() const;
    qint64 showCount() const;
    QString getShowCountKey() const;
};
