#pragma once

#include "base/records/asset.h"

#include <QString>

#include <optional>

class Database;

// The stored accounts that pages opened by name (links, the side menu, other pages) are built
// on, so that the page registrations read no table themselves. `db` null: the application's
// database.
namespace asset_lookup {

// The stored account `assetId`; none when there is none (deleted meanwhile, a late link).
std::optional<Asset> find(qint64 assetId, Database *db = nullptr);
// The same with the installment plans of `userId` on it, as the account detail page shows it.
std::optional<Asset> findWithInstallments(
    qint64 assetId, const QString &userId, Database *db = nullptr);

} // namespace asset_lookup
