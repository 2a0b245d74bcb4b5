#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/currency.h"

// Each element of "list" read as a Currency.
class CurrencyListParser : public AbsListParser<Currency>
{
public:
    std::optional<Currency> parseItem(const Json &element) const override
    {
        return Currency::fromJson(element);
    }
};
