/*
 * Holds a whole tag group as a filter but gives out just its id as the value, under the key
 * "tag_group".
 */
#pragma once

#include "base/records/filter/base_filter.h"
#include "base/records/tag_group.h"

// One tag group.
class TagGroupFilter final : public TextFilter
{
public:
    explicit TagGroupFilter(TagGroup group)
        : group(std::move(group))
    { }

    TagGroup group;

    QString getKey() const override { return QStringLiteral("tag_group"); }
    QString getValue() const override { return group.id; } // the group's id
};
