#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/tag_group.h"

// Each element of "list" read as a TagGroup with its tags.
class TagGroupListParser : public AbsListParser<TagGroup>
{
public:
    std::optional<TagGroup> parseItem(const Json &element) const override
    {
        return TagGroup::fromJson(element);
    }
};
