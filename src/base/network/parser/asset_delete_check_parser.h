#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/asset_delete_check.h"

// The whole data object read as an AssetDeleteCheck ("installcount", "repeatcount", 0 when absent).
class AssetDeleteCheckParser : public AbsParser<AssetDeleteCheck>
{
public:
    std::optional<AssetDeleteCheck> parseFromJson(const std::optional<Json> &data) const override
    {
        return AssetDeleteCheck::fromJson(data);
    }
};
