/*
 * Reads tag groups from JSON and writes them back, except for the member tags, which are read but
 * left out of toJson.
 */
#include "base/records/tag_group.h"

#include "base/records/json_reader.h"

std::optional<TagGroup> TagGroup::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "TagGroup");
    // Only presence is tested: an "id" that is there but null passes here and then fails in
    // requireText.
    if (!r.has("id") || !r.has("name"))
        return std::nullopt;
    TagGroup g;
    g.tags = r.list<Tag>("tags", JsonReader::NullList::Empty, [&r](const Json &entry) {
        // Checked before Tag::fromJson, so that a wrong entry is reported under "tags".
        if (!entry.is_object())
            r.fail("tags", "a list of objects", entry);
        return Tag::fromJson(entry);
    });
    g.id = r.requireText("id");
    g.name = r.text("name");
    g.userid = r.requireText("userid");
    g.bookId = r.optInt("bookid");
    g.sort = r.intOr("sort", 0);
    g.createtime = r.intOr("createtime", 0);
    return g;
}

Json TagGroup::toJson() const
{
    Json map = Json::object();
    map["id"] = jsonText(id);
    map["name"] = jsonText(name);
    map["bookid"] = jsonOptional(bookId);
    map["userid"] = jsonText(userid);
    map["sort"] = sort;
    map["createtime"] = createtime;
    return map;
}
