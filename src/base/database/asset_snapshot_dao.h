#pragma once

#include "base/database/base_dao.h"
#include "base/records/asset_snapshot.h"

#include <QList>

// Month-end balances of the accounts, table `asset_snapshot` (key "dataid").
class AssetSnapshotDao : public BaseDao<AssetSnapshot>
{
public:
    explicit AssetSnapshotDao(Database *db = nullptr)
        : BaseDao("asset_snapshot", db)
    { }

    // None for a row that holds no snapshot (a key missing, a value of the wrong kind): the
    // lists skip it with a warning, so one bad row never fails the reads after it.
    std::optional<AssetSnapshot> parseFromDB(const Json &row) const override;

    // The user's snapshots of `asset` up to `endTimeInSec` (inclusive), each carrying the
    // account as its `asset`.
    QList<AssetSnapshot> loadByAsset(
        const QString &userId, const Asset &asset, qint64 endTimeInSec);
};
