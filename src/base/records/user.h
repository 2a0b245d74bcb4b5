#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// The signed-in user's profile as the server sends it after login. AccountManager keeps it for
// the whole run and stores it, encrypted, in the settings in the form of `toJson`. Texts that may
// be null are null QStrings.
class User : public IBean
{
public:
    QString id;
    QString name;
    QString avatar;
    QString phone;
    QString email;
    QString headerimg;
    std::optional<qint64> time; // registration, seconds since the epoch
    std::optional<int> platform; // 2 phone, 3 Weibo, 5 QQ, 6 e-mail, 7 WeChat, 10 Apple
    QString weixinid;
    QString appleid;

    // None for null or a map without "id". Strict: a present "id" must be text (null fails) and
    // every other member of its kind or null, else JsonTypeError; a value that is not a map
    // fails the same way.
    static std::optional<User> fromJson(const Json &json);
    // Every member in a fixed order, nulls included.
    Json toJson() const override;

    // Whole days since registration, at least 1; a user without a registration time counts
    // from now (1). The record is left as it is, so a later save never stores a made-up time.
    int dayCount() const;

    bool operator==(const User &other) const;
};
