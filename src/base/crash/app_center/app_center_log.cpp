/*
 * Writes the log and its device as JSON objects, `AppCenterLog::toJson` nesting the result of
 * `AppCenterLogDevice::toJson` under "device".
 */
#include "base/crash/app_center/app_center_log.h"

namespace {

std::string text(const QString &value)
{
    // The JSON library expects UTF-8 in a `std::string`, which is what `toStdString` gives.
    return value.toStdString();
}

} // namespace

Json AppCenterLogDevice::toJson() const
{
    Json map = Json::object();
    map["appVersion"] = text(appVersion);
    map["appBuild"] = text(appBuild);
    map["sdkName"] = text(sdkName);
    map["sdkVersion"] = text(sdkVersion);
    map["appNamespace"] = text(appNamespace);
    // Assigning null keeps the key in the object; leaving the line out would drop the key
    // altogether.
    map["osName"] = nullptr;
    map["osVersion"] = nullptr;
    map["osApiLevel"] = nullptr;
    map["model"] = nullptr;
    map["locale"] = text(locale);
    map["timeZoneOffset"] = text(timeZoneOffset);
    map["timeZone"] = text(timeZone);
    map["screenSize"] = text(screenSize);
    map["deviceId"] = nullptr;
    return map;
}

Json AppCenterLog::toJson() const
{
    Json map = Json::object();
    map["type"] = text(type);
    map["timestamp"] = text(formatTime(timestamp));
    map["appLaunchTimestamp"] = text(formatTime(appLaunchTimestamp));
    map["id"] = text(id);
    map["processId"] = text(processId);
    map["processName"] = text(processName);
    map["userId"] = text(userId);
    map["fatal"] = fatal;
    map["device"] = device.toJson();
    // Without a type the "exception" key is absent, not null.
    if (exceptionType)
        map["exception"] = Json { { "type", text(*exceptionType) } };
    return map;
}

// Converted to UTC first, so 16:05:09.123 at UTC+8 is written as 08:05:09.123Z.
QString AppCenterLog::formatTime(const QDateTime &time)
{
    // QDateTime keeps milliseconds only, so the microsecond digits are always zero and left out.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'Z';
}
