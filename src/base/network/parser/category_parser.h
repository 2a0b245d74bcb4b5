#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/category.h"

// The whole data object read as a Category; none without data.
class CategoryParser : public AbsParser<Category>
{
public:
    std::optional<Category> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data)
            return std::nullopt;
        return Category::fromJson(*data);
    }
};
