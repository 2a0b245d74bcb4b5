/*
 * Converts an account's extra data from and to JSON.
 */
#include "base/records/asset_extra.h"

#include "base/records/json_reader.h"

AssetExtra AssetExtra::fromJson(const Json &map)
{
    JsonReader r(map, "AssetExtra");
    AssetExtra extra;
    extra.initmoney = r.optNumber("initmoney");
    extra.bank = r.text("bank");
    extra.ftime = r.optInt("ftime");
    return extra;
}

Json AssetExtra::toJson() const
{
    Json json = Json::object();
    json["initmoney"] = jsonOptional(initmoney);
    if (!bank.isNull())
        json["bank"] = bank.toStdString();
    // A time of 0 or less is dropped, so reading the map back gives no ftime.
    if (ftime && *ftime > 0)
        json["ftime"] = *ftime;
    return json;
}
