/*
 * Converts the user record between JSON and fields, and derives the day count and equality from
 * those fields.
 */
#include "base/records/user.h"

#include "base/records/json_reader.h"
#include "base/utils/clock.h"

#include <algorithm>
#include <limits>

std::optional<User> User::fromJson(const Json &json)
{
    if (json.is_null())
        return std::nullopt;
    const JsonReader r(json, "User");
    // Only a missing key means no user; a present "id" must be text (null included).
    if (!r.has("id"))
        return std::nullopt;
    User user;
    user.id = r.requireText("id");
    user.name = r.text("name");
    user.avatar = r.text("avatar");
    user.phone = r.text("phone");
    user.email = r.text("email");
    user.headerimg = r.text("headerimg");
    user.time = r.optInt("time");
    if (const std::optional<qint64> platform = r.optInt("platform")) {
        // The number is read as 64 bits and checked first, since narrowing it to int unchecked
        // would silently change a larger value.
        if (*platform < std::numeric_limits<int>::min()
            || *platform > std::numeric_limits<int>::max())
            r.fail("platform", "a 32-bit integer", *r.find("platform"));
        user.platform = int(*platform);
    }
    user.weixinid = r.text("weixinid");
    user.appleid = r.text("appleid");
    return user;
}

Json User::toJson() const
{
    Json json = Json::object();
    // A null id becomes "" here, which fromJson accepts, whereas it refuses a null.
    json["id"] = id.toStdString();
    json["name"] = jsonText(name);
    json["avatar"] = jsonText(avatar);
    json["phone"] = jsonText(phone);
    json["email"] = jsonText(email);
    json["headerimg"] = jsonText(headerimg);
    json["time"] = jsonOptional(time);
    json["platform"] = jsonOptional(platform);
    json["weixinid"] = jsonText(weixinid);
    json["appleid"] = jsonText(appleid);
    return json;
}

int User::dayCount() const
{
    const qint64 now = Clock::nowSeconds();
    constexpr qint64 kDaySeconds = 24 * 3600;
    // Without a time the difference is 0. 200000 seconds give 2 days, and a time in the future
    // gives 0 or less, which the max lifts to 1.
    const qint64 days = (now - time.value_or(now)) / kDaySeconds;
    return int(std::max<qint64>(1, days));
}

bool User::operator==(const User &other) const
{
    // Compares what toJson writes, so a member missing there would not count here either.
    return toJson() == other.toJson();
}
