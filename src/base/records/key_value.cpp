/*
 * Reads a key-value row strictly through JsonReader and writes it back, keeping null texts null.
 */
#include "base/records/key_value.h"

#include "base/records/json_reader.h"

std::optional<KeyValue> KeyValue::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "KeyValue");
    // Only a missing key gives none; a "key" holding null still makes a record.
    if (!r.has("key"))
        return std::nullopt;
    KeyValue kv;
    kv.key = r.text("key");
    kv.value = r.text("value");
    return kv;
}

Json KeyValue::toJson() const
{
    Json map = Json::object();
    map["key"] = jsonText(key);
    map["value"] = jsonText(value);
    return map;
}
