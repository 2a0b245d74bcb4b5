#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/json_utils.h"

// The integer under "v" of the answer's data; 0 when "v" is missing or null.
class IntValueParser : public AbsParser<qint64>
{
public:
    std::optional<qint64> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data || !data->contains("v") || data->at("v").is_null())
            return 0;
        return jsonToInt(data->at("v"), "\"v\"");
    }
};
