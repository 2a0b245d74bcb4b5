#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/bank.h"

// Each element of "list" read as a Bank.
class BankListParser : public AbsListParser<Bank>
{
public:
    std::optional<Bank> parseItem(const Json &element) const override
    {
        return Bank::fromJson(element);
    }
};
