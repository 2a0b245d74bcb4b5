#pragma once

#include "base/records/bill.h"
#include "base/network/parser/abs_parser.h"

// Each element of "list" read as a Bill.
class BillListParser : public AbsListParser<Bill>
{
public:
    std::optional<Bill> parseItem(const Json &element) const override
    {
        return Bill::fromJson(element);
    }
};
