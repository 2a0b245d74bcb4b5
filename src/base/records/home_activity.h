#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// One banner activity of the home window, from the server's area "active".
class HomeActivity
{
public:
    QString id;
    QString title;
    QString desc;
    QString gototitle; // caption of the banner's button
    QString gotoLink; // "goto": in-app link or web address opened by the banner
    qint64 start = 0; // first second
    qint64 end = 0; // last second

    // An empty activity for a missing map; "start" and "end" null give 0.
    static HomeActivity fromJson(const std::optional<Json> &map);
    // The form kept in the setting "home_activity"; none unless the activity is valid.
    std::optional<Json> toJson() const;

    // Id, title and link are all set and not empty.
    bool validate() const;
    // Now lies within start to end, both included.
    bool notExpired() const;
    // The settings key that marks an activity the user has closed.
    static QString getRemoveKey(const QString &activityId);
};
