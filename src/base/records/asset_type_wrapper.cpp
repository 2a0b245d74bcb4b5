/*
 * Converts one list entry between JSON and a name with an optional type, whose absence is what
 * marks the entry as a header.
 */
#include "base/records/asset_type_wrapper.h"

#include "base/records/json_reader.h"

AssetTypeWrapper AssetTypeWrapper::fromJson(const Json &map)
{
    JsonReader r(map, "AssetTypeWrapper");
    AssetTypeWrapper wrapper;
    wrapper.name = r.text("name");
    if (std::optional<Json> type = r.nested("type"))
        wrapper.type = AssetType::fromJson(*type);
    return wrapper;
}

Json AssetTypeWrapper::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonText(name);
    json["type"] = convertToJson(type, true);
    return json;
}
