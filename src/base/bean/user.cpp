/*
 * Converts a user to and from JSON and counts the days since the user's start time. Both
 * directions use the same keys, and missing values are written as null, so they come back as none.
 */
#include "bean/user.h"

#include "bean/strict_json.h"
#include "utils/clock.h"

#include <algorithm>

using namespace strict_json;

std::optional<User> User::fromJson(const Json &json)
{
    if (json.is_null())
        return std::nullopt;
    if (!json.is_object())
        throw JsonTypeError("user: not a JSON object");
    const std::optional<QString> id = optText(json, "id");
    // A user without an id is treated as no user, while an id of the wrong kind throws.
    if (!id)
        return std::nullopt;
    User user;
    user.id = *id;
    user.name = optText(json, "name");
    user.avatar = optText(json, "avatar");
    user.phone = optText(json, "phone");
    user.email = optText(json, "email");
    user.headerimg = optText(json, "headerimg");
    user.time = optInt64(json, "time");
    user.platform = optInt(json, "platform");
    user.weixinid = optText(json, "weixinid");
    user.appleid = optText(json, "appleid");
    return user;
}

Json User::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = textOrNull(name);
    json["avatar"] = textOrNull(avatar);
    json["phone"] = textOrNull(phone);
    json["email"] = textOrNull(email);
    json["headerimg"] = textOrNull(headerimg);
    json["time"] = time ? Json(*time) : Json();
    json["platform"] = platform ? Json(*platform) : Json();
    json["weixinid"] = textOrNull(weixinid);
    json["appleid"] = textOrNull(appleid);
    return json;
}

int User::dayCount()
{
    // The first call without a time stores the present moment in the user, so later calls count
    // from there.
    if (!time)
        time = Clock::nowSeconds();
    constexpr qint64 kDaySeconds = 24 * 3600;
    const qint64 days = (Clock::nowSeconds() - *time) / kDaySeconds;
    // Whole days, at least 1: 60 hours give 2, while 5 hours or a start time in the future give 1.
    return int(std::max<qint64>(1, days));
}
