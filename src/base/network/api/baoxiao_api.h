#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class BaoxiaoResult;

// The server area "baoxiao": reimbursements of bills, carried out by the server.
class BaoxiaoAPI
{
public:
    // "baoxiao" / "baoxiao": "uid", "v" the JSON text of the reimbursement the page built, "did"
    // the account that receives the money, only when above 0 (-1: none chosen), "bxtime" the
    // reimbursement time in seconds. Data: BaoxiaoResult (BaoxiaoResultParser).
    static QCoro::Task<ApiResult<BaoxiaoResult>> baoxiao(
        const QString &userId, qint64 assetId, qint64 timeInSec, const Json &reimbursement);

    // "baoxiao" / "cancelbaoxiao": "uid", "v" the JSON array of the ids of the reimbursed bills
    // to cancel. Data: QList<qint64> (IntListParser).
    static QCoro::Task<ApiResult<QList<qint64>>> cancelBaoXiao(
        const QString &userId, const QList<qint64> &billIds);

    // "baoxiao" / "upgradev2": "uid". Data: qint64, the value under "v".
    static QCoro::Task<ApiResult<qint64>> upgradeV2(const QString &userId);
};
