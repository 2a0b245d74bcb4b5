#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/tag.h"

// The whole data object read as a Tag; data that gives no tag throws JsonTypeError.
class TagParser : public AbsParser<Tag>
{
public:
    std::optional<Tag> parseFromJson(const std::optional<Json> &data) const override
    {
        std::optional<Tag> tag = data ? Tag::fromJson(*data) : std::nullopt;
        if (!tag)
            throw JsonTypeError("TagParser: the answer holds no tag");
        return tag;
    }
};
