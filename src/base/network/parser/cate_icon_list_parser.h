#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/category.h"

// Each element of "list" read as a CategoryIcon (an icon or an icon group).
class CateIconListParser : public AbsListParser<CategoryIcon>
{
public:
    std::optional<CategoryIcon> parseItem(const Json &element) const override
    {
        return CategoryIcon::fromJson(element);
    }
};
