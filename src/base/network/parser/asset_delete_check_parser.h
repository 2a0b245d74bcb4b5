#pragma once

#include "bean/asset_delete_check.h"
#include "network/parser/abs_parser.h"

// The whole data object read as an AssetDeleteCheck ("installcount", "repeatcount", 0 when absent).
class AssetDeleteCheckParser : public AbsParser<AssetDeleteCheck>
{
public:
    std::optional<AssetDeleteCheck> parseFromJson(const std::optional<Json> &data) const override
    {
        return AssetDeleteCheck::fromJson(data);
    }
};
