#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/home_activity.h"

// The whole data object read as a HomeActivity (an empty one without data).
class HomeActivityParser : public AbsParser<HomeActivity>
{
public:
    std::optional<HomeActivity> parseFromJson(const std::optional<Json> &data) const override
    {
        return HomeActivity::fromJson(data);
    }
};
