#pragma once

#include "base/network/parser/abs_parser.h"

#include <variant>

// For calls whose answer only matters by its code: reads nothing, gives no value, and accepts
// data of any form.
class EmptyParser : public AbsParser<std::monostate>
{
public:
    bool readsData() const override { return false; }
    std::optional<std::monostate> parseFromJson(const std::optional<Json> &) const override
    {
        return std::nullopt;
    }
};
