#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/json_utils.h"

// The text under "v" of the answer's data; none when "v" is missing or null.
class StringValueParser : public AbsParser<QString>
{
public:
    std::optional<QString> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data || !data->contains("v") || data->at("v").is_null())
            return std::nullopt;
        return jsonToText(data->at("v"), "\"v\"");
    }
};
