#pragma once

#include "base/network/parser/abs_parser.h"

// The elements of "list" as integers: integers as they are, other numbers truncated toward
// zero; any other kind throws.
class IntListParser : public AbsListParser<qint64>
{
public:
    std::optional<qint64> parseItem(const Json &element) const override;
};
