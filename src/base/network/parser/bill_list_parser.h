#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/bill.h"

// Each element of "list" read as a Bill.
class BillListParser : public AbsListParser<Bill>
{
public:
    std::optional<Bill> parseItem(const Json &element) const override
    {
        return Bill::fromJson(element);
    }
};
