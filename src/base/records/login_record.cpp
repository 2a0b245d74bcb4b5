/*
 * Reads one login entry from JSON and decides whether it is the current login, by the server's
 * mark first and the device id second.
 */
#include "base/records/login_record.h"

#include "base/records/json_reader.h"

std::optional<LoginRecord> LoginRecord::fromJson(const Json &json)
{
    if (json.is_null())
        return std::nullopt;
    const JsonReader r(json, "LoginRecord");
    LoginRecord record;
    record.id = r.optInt("id");
    record.time = r.optTime("time");
    record.deviceid = r.text("deviceid");
    const Json *flag = r.find("iscurrent");
    // The boolean true, the text "1" and the real 1.0 all leave this false.
    record.iscurrent = flag && flag->is_number_integer() && flag->get<qint64>() == 1;
    record.name = r.text("name");
    return record;
}

bool LoginRecord::isCurrentLogin(const std::optional<QString> &thisDeviceId) const
{
    if (iscurrent)
        return true;
    return thisDeviceId && !deviceid.isNull() && *thisDeviceId == deviceid;
}
