#pragma once

#include "base/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The device of a JSON error log for the outside crash-collection service.
struct AppCenterLogDevice
{
    QString appVersion; // the version name
    QString appBuild; // the build number
    QString sdkName = QStringLiteral("appcenter.custom");
    QString sdkVersion = QStringLiteral("1.0.1");
    QString appNamespace; // the application identifier
    QString locale;
    QString timeZoneOffset; // minutes east of UTC, decimal text
    QString timeZone;
    QString screenSize; // "<width>x<height>" in physical pixels

    // Keys in the order of the log format; "osName", "osVersion", "osApiLevel", "model" and
    // "deviceId" are written as null.
    Json toJson() const;
};

// One JSON error log ("managedError") for the outside crash-collection service.
struct AppCenterLog
{
    QString type = QStringLiteral("managedError");
    QDateTime timestamp;
    QDateTime appLaunchTimestamp;
    QString id; // a version 4 UUID
    QString processId;
    QString processName;
    QString userId; // "" when nobody is signed in
    bool fatal = true;
    AppCenterLogDevice device;
    std::optional<QString> exceptionType;

    Json toJson() const;

    // UTC as "2024-01-31 08:05:09.123Z" (microseconds, when not zero, after the milliseconds).
    static QString formatTime(const QDateTime &time);
};
