#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// One login of the user's account on some device, from the server's list of login records.
// Read only: there is no writer.
struct LoginRecord
{
    std::optional<qint64> id; // used to end that login
    std::optional<qint64> time; // seconds since the epoch
    QString deviceid;
    bool iscurrent = false; // the server marks the login making the request (JSON 1 only)
    QString name; // device name

    // None for null; strict about the kinds of its members (JsonTypeError).
    static std::optional<LoginRecord> fromJson(const Json &json);

    // Marked current by the server, or made from this device (`thisDeviceId`: the device id as
    // already read in this run, Configs::cachedDeviceId; none when not read yet).
    bool isCurrentLogin(const std::optional<QString> &thisDeviceId) const;

    bool operator==(const LoginRecord &) const = default;
};
