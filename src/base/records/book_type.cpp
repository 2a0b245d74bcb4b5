/*
 * Converts a kind of book between JSON and its fields, with the type number deciding whether a map
 * counts as one.
 */
#include "base/records/book_type.h"

#include "base/records/json_reader.h"

std::optional<BookType> BookType::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "BookType");
    // Checked before anything else is read, so a map with only a name or icon gives none, not a
    // half-filled record.
    if (!r.has("type"))
        return std::nullopt;
    BookType type;
    if (const std::optional<qint64> value = r.optInt("type"))
        type.type = int(*value);
    type.name = r.text("name");
    type.desc = r.text("desc");
    type.icon = r.text("icon");
    type.range = r.text("range");
    return type;
}

Json BookType::toJson() const
{
    Json json = Json::object();
    json["type"] = jsonOptional(type);
    json["name"] = jsonText(name);
    json["desc"] = jsonText(desc);
    json["icon"] = jsonText(icon);
    json["range"] = jsonText(range);
    return json;
}
