#pragma once

#include "base/network/parser/abs_parser.h"

// For calls whose answer only matters by its code: reads nothing and accepts data of any form.
// A request given this parser gives an `ApiResult<void>`.
class EmptyParser : public ParserBase
{
public:
    using Result = void;

    bool readsData() const override { return false; }
};
