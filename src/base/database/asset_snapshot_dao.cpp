#include "base/database/asset_snapshot_dao.h"

QList<AssetSnapshot> AssetSnapshotDao::loadByAsset(
    const QString &userId, const Asset &asset, qint64 endTimeInSec)
{
    const std::vector<AssetSnapshot> snaps
        = listAll(Where::sql({ "userid=?", "assetid=?", "time>=?", "time<=?" },
            { userId, asset.assetId, qint64(0), endTimeInSec }));
    QList<AssetSnapshot> result;
    result.reserve(qsizetype(snaps.size()));
    for (const AssetSnapshot &snap : snaps) {
        result.append(snap);
        result.last().asset = asset;
    }
    return result;
}
