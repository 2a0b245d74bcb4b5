#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class AssetSnapshot;

// The server area "assetline": the monthly balances of the user's accounts.
class AssetLineAPI
{
public:
    // "assetline" / "list": "uid". Data: QList<AssetSnapshot>.
    static QCoro::Task<ApiResult<QList<AssetSnapshot>>> list(const QString &userId);

    // "assetline" / "init": "uid". Data: qint64, the value under "v" (0 when absent).
    static QCoro::Task<ApiResult<qint64>> init(const QString &userId);

    // "assetline" / "submit": "uid", "v" the JSON array of the snapshots' JSON forms.
    // Data: QList<AssetSnapshot>, the snapshots the server stored.
    static QCoro::Task<ApiResult<QList<AssetSnapshot>>> submit(
        const QString &userId, const QList<AssetSnapshot> &snapshots);

    // "assetline" / "reset": "uid", "v" the JSON array of the data ids (texts) of the snapshots
    // to reset. No data.
    static QCoro::Task<ApiResult<void>> reset(const QString &userId, const QStringList &dataIds);
};
