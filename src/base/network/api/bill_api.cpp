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
    return syncAllPrepared(userId, syncAllValue(changed, deleted));
}

namespace {

// The server form of a changed bill as a push sends it. A bill whose stored images text could not
// be read shows none, which is not what it holds: "images" is left out, and the service keeps
// the pictures it has. Its text is not sent either: no reader of the server form reads it, so
// every device that pulled the bill back would keep it aside unread.
Json pushedForm(const Bill &bill)
{
    Json json = bill.toJson();
    if (!bill.hasImages() && !bill.unreadImages.isNull())
        json.erase("images");
    return json;
}

} // namespace

QString BillAPI::syncAllValue(const QList<Bill> &changed, const QList<Bill> &deleted)
{
    // {"bills":{"changelist":"<the changed bills' JSON array as a text>","dellist":[ids]}}: the
    // server reads the changed bills as one JSON text inside the object. Written straight into
    // one string; a pass is about 130 KB, and a value holding that text copied it twice more.
    std::string v = R"({"bills":{)";
    if (!changed.isEmpty()) {
        std::string list = "[";
        for (const Bill &bill : changed) {
            if (list.size() > 1)
                list += ',';
            list += pushedForm(bill).dump();
        }
        list += ']';
        v += R"("changelist":)";
        appendJsonString(v, list);
    }
    if (!deleted.isEmpty()) {
        v += changed.isEmpty() ? R"("dellist":[)" : R"(,"dellist":[)";
        for (qsizetype i = 0; i < deleted.size(); ++i) {
            if (i > 0)
                v += ',';
            v += std::to_string(deleted[i].id);
        }
        v += ']';
    }
    v += "}}";
    return QString::fromStdString(v);
}

QCoro::Task<ApiResult<SyncDataAll>> BillAPI::syncAllPrepared(
    const QString &userId, const QString &value)
{
    return CommonRequest(u"bill"_s, u"syncall"_s)
        .userId(apiparams::uid(userId))
        .value(value)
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
