/*
 * Reads a login record from JSON and tells whether it belongs to this device's login.
 */
#include "bean/login_record.h"

#include "bean/strict_json.h"
#include "config/configs.h"

using namespace strict_json;

std::optional<LoginRecord> LoginRecord::fromJson(const Json &json)
{
    if (json.is_null())
        return std::nullopt;
    if (!json.is_object())
        throw JsonTypeError("login record: not a JSON object");
    LoginRecord record;
    record.id = optInt64(json, "id");
    record.time = optInt64(json, "time");
    record.deviceid = optText(json, "deviceid");
    const auto flag = json.find("iscurrent");
    // Unlike the other members, a wrong kind here does not throw: anything but the integer 1 gives
    // false.
    record.iscurrent = flag != json.end() && flag->is_number_integer() && flag->get<qint64>() == 1;
    record.name = optText(json, "name");
    return record;
}

bool LoginRecord::isCurrentLogin() const
{
    if (iscurrent)
        return true;
    const std::optional<QString> device = Configs::cachedDeviceId();
    // Both ids must be known; two missing ids are no match.
    return device && deviceid && *device == *deviceid;
}
