#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/category.h"

// Each element of "list" read as a Category.
class CateListParser : public AbsListParser<Category>
{
public:
    std::optional<Category> parseItem(const Json &element) const override
    {
        return Category::fromJson(element);
    }
};
