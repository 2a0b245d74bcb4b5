#include "base/network/api/bill_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/bill_list_parser.h"
#include "base/network/parser/sync_result_parser.h"
#include "base/records/bill.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResult<SyncDataAll>> BillAPI::syncAll(
    const QString &userId, const QList<Bill> &changed, const QList<Bill> &deleted)
{
    Json bills = Json::object();
    if (!changed.isEmpty()) {
        Json list = Json::array();
        for (const Bill &bill : changed)
            list.push_back(bill.toJson());
        // The server reads the changed bills as one JSON text inside the object.
        bills["changelist"] = list.dump();
    }
    if (!deleted.isEmpty()) {
        Json ids = Json::array();
        for (const Bill &bill : deleted)
            ids.push_back(bill.id);
        bills["dellist"] = std::move(ids);
    }
    Json value = Json::object();
    value["bills"] = std::move(bills);
    return CommonRequest(u"bill"_s, u"syncall"_s)
        .userId(apiparams::uid(userId))
        .value(jsonDump(value))
        .parser<SyncResultParser>()
        .post();
}

QCoro::Task<ApiResult<QList<Bill>>> BillAPI::refund(
    const QString &userId, qint64 billId, const Json &refund)
{
    return CommonRequest(u"bill"_s, u"refund2"_s)
        .userId(apiparams::uid(userId))
        .dataId(billId)
        .value(jsonDump(refund))
        .parser<BillListParser>()
        .post();
}
