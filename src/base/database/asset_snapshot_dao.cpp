/*
 * Reads stored balance snapshots and hands out those of one account with the account attached. The
 * list read passes its rows through parseFromDB, which turns an unreadable row into a logged
 * nothing instead of an exception.
 */
#include "base/database/asset_snapshot_dao.h"

#include "base/database/db_log.h"

std::optional<AssetSnapshot> AssetSnapshotDao::parseFromDB(const Json &row) const
{
    try {
        // Asked before fromJson so that the warning can name the absent key.
        if (const char *key = AssetSnapshot::missingKey(row)) {
            qCWarning(lcDb) << "asset_snapshot row without" << key << "skipped";
            return std::nullopt;
        }
        return AssetSnapshot::fromJson(row);
    } catch (const JsonTypeError &e) {
        qCWarning(lcDb).noquote() << "asset_snapshot row skipped:" << e.what();
        return std::nullopt;
    }
}

QList<AssetSnapshot> AssetSnapshotDao::loadByAsset(
    const QString &userId, const Asset &asset, qint64 endTimeInSec)
{
    // Both bounds are inclusive, and the lower one leaves out negative times.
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
