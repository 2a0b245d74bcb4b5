/*
 * Reads and writes tags and turns their colour text into a QColor. The colour stays text until
 * getTagColor asks for it, and a set tagColor wins there, so setColor has to clear it for the new
 * text to show.
 */
#include "base/records/tag.h"

#include "base/records/json_reader.h"

std::optional<Tag> Tag::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "Tag");
    if (!r.has("id") || !r.has("name"))
        return std::nullopt;
    const Json *group = r.find("groupid");
    if (group && !group->is_null() && !group->is_string())
        return std::nullopt;
    Tag t;
    t.id = r.requireText("id");
    t.groupId = r.text("groupid");
    t.name = r.requireText("name");
    t.sort = r.intOr("sort", 0);
    t.bookId = r.optInt("bookid");
    t.userid = r.requireText("userid");
    t.color = r.text("color");
    t.status = r.intOr("status", kStatusNormal);
    t.createtime = r.intOr("createtime", 0);
    t.updatetime = r.intOr("updatetime", 0);
    return t;
}

Json Tag::toJson() const
{
    Json map = Json::object();
    map["id"] = jsonText(id);
    map["groupid"] = jsonText(groupId);
    map["name"] = jsonText(name);
    map["sort"] = sort;
    map["bookid"] = jsonOptional(bookId);
    map["userid"] = jsonText(userid);
    map["color"] = jsonText(color);
    map["createtime"] = createtime;
    map["updatetime"] = updatetime;
    map["status"] = status;
    return map;
}

std::optional<QColor> Tag::getTagColor() const
{
    if (tagColor)
        return tagColor;
    return parseColor(color);
}

std::optional<QColor> Tag::parseColor(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString argb = text;
    // Six digits carry no alpha: "3366CC" becomes "FF3366CC", fully opaque.
    if (argb.size() == 6)
        argb.prepend(QStringLiteral("FF"));
    if (argb.size() != 8)
        return std::nullopt;
    // Each character is tested because toUInt accepts a prefix in base 16: "0x3366CC" has eight
    // characters and would pass the size test.
    for (const QChar c : argb) {
        const char16_t u = c.unicode();
        const bool hex
            = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return std::nullopt;
    }
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    return QColor::fromRgba(argb.toUInt(nullptr, 16));
}

void Tag::setColor(const QString &text)
{
    color = text;
    tagColor.reset();
}
