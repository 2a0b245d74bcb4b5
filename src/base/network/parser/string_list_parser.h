#pragma once

#include "bean/json_utils.h"
#include "network/parser/abs_parser.h"

// The elements of "list" as texts.
class StringListParser : public AbsListParser<QString>
{
public:
    std::optional<QString> parseItem(const Json &element) const override
    {
        return jsonToText(element, "\"list\" element");
    }
};
