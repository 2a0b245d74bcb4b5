#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/asset_type_wrapper.h"

// Each element of "list" read as an AssetTypeWrapper (one entry of the account type list).
class AssetTypeWrapperListParser : public AbsListParser<AssetTypeWrapper>
{
public:
    std::optional<AssetTypeWrapper> parseItem(const Json &element) const override
    {
        return AssetTypeWrapper::fromJson(element);
    }
};
