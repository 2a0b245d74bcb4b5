/*
 * Reads one stored account by id through the DAO, adding the user's installment plans only once
 * the account is found, so an unknown id gives none without a second query.
 */
#include "base/asset/asset_lookup.h"

#include "base/database/asset_dao.h"
#include "base/database/installment_dao.h"

namespace asset_lookup {

std::optional<Asset> find(qint64 assetId, Database *db)
{
    return AssetDao(db).findById(assetId);
}

std::optional<Asset> findWithInstallments(qint64 assetId, const QString &userId, Database *db)
{
    std::optional<Asset> asset = AssetDao(db).findById(assetId);
    if (asset)
        asset->installmentList = InstallmentDao(db).listByAsset(userId, asset->assetId);
    return asset;
}

} // namespace asset_lookup
