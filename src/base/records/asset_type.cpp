/*
 * Reads an account sub-type from JSON and writes it back under the same five keys.
 */
#include "base/records/asset_type.h"

#include "base/records/asset.h"
#include "base/records/json_reader.h"

AssetType AssetType::fromJson(const Json &map)
{
    JsonReader r(map, "AssetType");
    AssetType assetType;
    assetType.icon = r.text("icon");
    assetType.name = r.text("name");
    assetType.type = r.optInt32("type");
    assetType.stype = r.optInt32("stype");
    assetType.c = r.text("c");
    return assetType;
}

Json AssetType::toJson() const
{
    Json json = Json::object();
    json["icon"] = jsonText(icon);
    json["name"] = jsonText(name);
    json["type"] = jsonOptional(type);
    json["stype"] = jsonOptional(stype);
    json["c"] = jsonText(c);
    return json;
}

bool AssetType::needBank() const
{
    // An absent stype equals neither constant, so a sub-type without one does not ask for a bank.
    return stype == Asset::kSubTypeBank || stype == Asset::kSubTypeBank2;
}
