#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/asset.h"

// Each element of "list" read as an Asset.
class AssetListParser : public AbsListParser<Asset>
{
public:
    std::optional<Asset> parseItem(const Json &element) const override
    {
        return Asset::fromJson(element);
    }
};
