#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/user_budget.h"

// Each element of "list" read as a UserBudget.
class BudgetListParser : public AbsListParser<UserBudget>
{
public:
    std::optional<UserBudget> parseItem(const Json &element) const override
    {
        return UserBudget::fromJson(element);
    }
};
