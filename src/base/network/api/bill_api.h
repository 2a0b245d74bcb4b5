#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Bill;
class SyncDataAll;

// The server area "bill". Like every API class it holds no state; each method builds one
// request, posts it and gives its `ApiResult` (it never throws). "uid" is the caller's user id,
// sent empty when nobody is signed in.
class BillAPI
{
public:
    // "bill" / "syncall": pushes one pass of local changes. "v" is {"bills": {"changelist":
    // <the JSON text of the changed bills' server forms>, "dellist": [<ids of the deleted
    // bills>]}}, an empty list leaving its member out; a bill whose stored images could not be
    // read goes without "images" (the service keeps what it holds). Data: SyncDataAll
    // (SyncResultParser).
    static QCoro::Task<ApiResult<SyncDataAll>> syncAll(
        const QString &userId, const QList<Bill> &changed, const QList<Bill> &deleted);
    // The two halves of syncAll: the "v" of a pass, built ahead (the push encodes its next pass
    // while the current one travels), and the post of such a "v".
    static QString syncAllValue(const QList<Bill> &changed, const QList<Bill> &deleted);
    static QCoro::Task<ApiResult<SyncDataAll>> syncAllPrepared(
        const QString &userId, const QString &value);

    // "bill" / "refund2": records or edits a refund of bill `billId` ("did"); "v" is the JSON
    // text of the refund object the page built. Data: QList<Bill> (BillListParser), the bills
    // to store.
    static QCoro::Task<ApiResult<QList<Bill>>> refund(
        const QString &userId, qint64 billId, const Json &refund);
};
