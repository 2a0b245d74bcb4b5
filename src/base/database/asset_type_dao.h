#pragma once

#include "base/database/base_dao.h"
#include "base/records/asset_type_wrapper.h"

// The server's list of account kinds and sub-types, table `asset_type`. The table has no key:
// the list is replaced whole (saveAll with clearing) and listed whole; operations by key throw.
class AssetTypeDao : public BaseDao<AssetTypeWrapper>
{
public:
    explicit AssetTypeDao(Database *db = nullptr)
        : BaseDao("asset_type", db)
    { }

    std::optional<AssetTypeWrapper> parseFromDB(const Json &row) const override
    {
        return AssetTypeWrapper::fromJson(row);
    }
};
