#pragma once

#include "base/network/parser/abs_parser.h"

// The object under "v" of the answer's data; none when "v" is missing or null.
class JsonValueParser : public AbsParser<Json>
{
public:
    std::optional<Json> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data || !data->contains("v") || data->at("v").is_null())
            return std::nullopt;
        const Json &v = data->at("v");
        if (!v.is_object())
            throw JsonTypeError("\"v\": expected an object, got " + std::string(v.type_name()));
        return v;
    }
};
