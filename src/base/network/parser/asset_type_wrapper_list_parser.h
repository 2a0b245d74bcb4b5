#pragma once

#include "base/records/asset_type_wrapper.h"
#include "base/network/parser/abs_parser.h"

// Each element of "list" read as an AssetTypeWrapper (one entry of the account type list).
class AssetTypeWrapperListParser : public AbsListParser<AssetTypeWrapper>
{
public:
    std::optional<AssetTypeWrapper> parseItem(const Json &element) const override
    {
        return AssetTypeWrapper::fromJson(element);
    }
};
