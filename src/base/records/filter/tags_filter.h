#pragma once

#include "base/records/filter/base_filter.h"
#include "base/records/tag.h"

#include <QList>
#include <QStringList>

#include <optional>

// The chosen tags, one per tag id, in the order chosen; a single-choice filter holds at most one.
class TagsFilter final : public TextFilter
{
public:
    explicit TagsFilter(bool single = false)
        : single_(single)
    { }
    static TagsFilter newSingle(const Tag &tag);

    bool isSingle() const { return single_; }
    // Single choice: the tag becomes the choice; otherwise it is added unless held.
    void add(const Tag &tag);
    // An empty list empties the choice; single choice takes the list's first tag, otherwise
    // the choice becomes the list's tags.
    void addAll(const QList<Tag> &tags);
    const QList<Tag> &tags() const { return tags_; }
    std::optional<Tag> getSingle() const;
    QStringList getTagIds() const;

    QString getKey() const override { return QStringLiteral("tags"); }
    QString getValue() const override { return getTagIds().join(QLatin1Char(',')); }

private:
    bool single_;
    QList<Tag> tags_;
};
