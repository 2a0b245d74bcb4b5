/*
 * Converts categories and category icons between JSON and their fields. Reading a category is
 * recursive, since each entry of its sub-category list goes through the same function, but writing
 * is flat and leaves that list out. A category that is read and written again therefore loses its
 * nested rows, and callers have to write those themselves.
 */
#include "base/records/category.h"

#include "base/records/json_reader.h"

namespace {

QString optText(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

} // namespace

Category::Category(const QString &name, int type)
    : name(name)
    , type(type)
{ }

std::optional<Category> Category::fromJson(const Json &map)
{
    // Only null and maps are sorted out here; a value of another kind, such as a list, goes on to
    // the reader.
    if (map.is_null() || (map.is_object() && (map.empty() || !map.contains("id"))))
        return std::nullopt;
    const JsonReader r(map, "Category");
    Category c;
    c.subList = r.list<Category>(
        "sublist", JsonReader::NullList::Error, [&r](const Json &entry) -> std::optional<Category> {
            // An entry that is neither null nor a map is reported here under "sublist", the field
            // of the outer category. Null passes on to fromJson, which gives none for it.
            if (!entry.is_null() && !entry.is_object())
                r.fail("sublist", "a list of objects", entry);
            return Category::fromJson(entry);
        });
    c.bookId = r.intOrDecimalText("bookid", -1);
    c.id = r.optInt("id");
    c.sort = r.optInt("sort");
    c.name = r.text("name");
    c.icon = r.text("icon");
    c.userid = r.text("userid");
    c.type = int(r.requireInt("type"));
    c.editable = r.intOr("editable", 1);
    // The first-level defaults, parent -1 and level 1, apply only when the key is absent. A key
    // that is present is read as it stands, so an empty result is kept and getSubListCount() then
    // gives 0.
    c.parentId = r.has("parentid") ? r.optInt("parentid") : std::optional<qint64>(-1);
    c.level = r.has("level") ? r.optInt("level") : std::optional<qint64>(1);
    return c;
}

Json Category::toJson() const
{
    Json map = Json::object();
    map["id"] = jsonOptional(id);
    map["name"] = jsonText(name);
    map["type"] = type;
    map["sort"] = jsonOptional(sort);
    map["icon"] = jsonText(icon);
    map["userid"] = jsonText(userid);
    map["parentid"] = jsonOptional(parentId);
    map["editable"] = jsonOptional(editable);
    map["level"] = jsonOptional(level);
    map["bookid"] = jsonOptional(bookId);
    return map;
}

int Category::getSubListCount() const
{
    // All three conditions must hold: a row with a filled list but level 2 or another parent still
    // counts 0.
    if (!subList || level != 1 || parentId != -1)
        return 0;
    return int(subList->size());
}

QString Category::toString() const
{
    return QStringLiteral("id=") + optText(id) + QStringLiteral(";name=")
        + (name.isNull() ? QStringLiteral("null") : name) + QStringLiteral(";level=")
        + optText(level) + QStringLiteral(";parent_id=") + optText(parentId)
        + QStringLiteral(";sort=") + optText(sort) + QStringLiteral(";bookid=") + optText(bookId)
        + QStringLiteral(";type=") + QString::number(type);
}

CategoryIcon CategoryIcon::fromJson(const Json &map)
{
    const JsonReader r(map, "CategoryIcon");
    CategoryIcon c;
    // The "group" key wins when it holds a value; otherwise "groupname", the key toJson() writes,
    // is read.
    c.groupName = r.isNull("group") ? r.text("groupname") : r.text("group");
    c.name = r.text("name");
    c.icon = r.text("icon");
    return c;
}

Json CategoryIcon::toJson() const
{
    Json map = Json::object();
    map["icon"] = jsonText(icon);
    if (!groupName.isNull())
        map["groupname"] = jsonText(groupName);
    if (!name.isNull())
        map["name"] = jsonText(name);
    return map;
}
