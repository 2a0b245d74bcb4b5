#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/json_utils.h"

// The elements of "list" as texts.
class StringListParser : public AbsListParser<QString>
{
public:
    std::optional<QString> parseItem(const Json &element) const override
    {
        return jsonToText(element, "\"list\" element");
    }
};
