#pragma once

#include "base/records/ibean.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <optional>

// A label that the user attaches to bills; a bill's extra data lists its tags by id. Tags are
// equal when their ids are (several tags of an imported bill share one id, so keep tags in
// lists, never in a set keyed by id).
class Tag : public IBean
{
public:
    static constexpr qint64 kStatusNormal = 1;
    static constexpr qint64 kStatusArchived = 2;

    QString id;
    QString groupId; // null: no group
    QString name;
    qint64 sort = 0;
    std::optional<qint64> bookId;
    QString userid;
    QString color; // six (RRGGBB) or eight (AARRGGBB) hexadecimal digits, or null
    qint64 status = kStatusNormal;
    qint64 createtime = 0;
    qint64 updatetime = 0;
    std::optional<QColor> tagColor; // a colour set in place of `color` (imports); not written

    // None for null, a map without "id" or "name", or whose "groupid" is neither null nor a
    // text. Throws JsonTypeError when "id", "name" or "userid" is not a text or an integer
    // field holds another kind.
    static std::optional<Tag> fromJson(const Json &map);
    // "id", "groupid", "name", "sort", "bookid", "userid", "color", "createtime",
    // "updatetime", "status"; the table form is the same map.
    Json toJson() const override;

    // The display colour: `tagColor` when set, else the colour of `color`; none without a
    // readable colour text. Six digits are an opaque colour. Reading changes nothing: the colour
    // text stays as stored, so a tag sent back (a change of group) carries the text it came with.
    std::optional<QColor> getTagColor() const;
    // Reads `text` as 32-bit ARGB (six digits: opaque); none for a null, empty or unreadable text.
    static std::optional<QColor> parseColor(const QString &text);
    // Sets the colour text and forgets the cached colour.
    void setColor(const QString &text);

    bool operator==(const Tag &other) const { return id == other.id; }
};

inline size_t qHash(const Tag &tag, size_t seed = 0)
{
    return qHash(tag.id, seed);
}
