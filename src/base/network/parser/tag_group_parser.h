#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/tag_group.h"

// The whole data object read as a TagGroup; data that gives no group throws JsonTypeError.
class TagGroupParser : public AbsParser<TagGroup>
{
public:
    std::optional<TagGroup> parseFromJson(const std::optional<Json> &data) const override
    {
        std::optional<TagGroup> group = data ? TagGroup::fromJson(*data) : std::nullopt;
        if (!group)
            throw JsonTypeError("TagGroupParser: the answer holds no tag group");
        return group;
    }
};
