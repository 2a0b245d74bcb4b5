/*
 * Converts installment plans between objects and two JSON forms, the server's and the table row's,
 * and works out a plan's amount with its fee. Both readers go through readInstallment and both
 * writers through toJsonWithData, so a field added to that pair reaches both forms.
 */
#include "base/records/installment.h"

#include "base/records/json_reader.h"
#include "base/utils/decimal.h"

namespace {

// A plan of the server form or (`stored`) a row of user_installment.
Installment readInstallment(const Json &map, bool stored)
{
    JsonReader r(map, "Installment");
    Installment plan;
    plan.dataId = r.optInt("id");
    plan.name = r.text("name");
    plan.userid = r.text("userid");
    plan.assetid = r.optInt("assetid");
    plan.type = r.optInt32("type");
    plan.startInSec = r.optTime("starttime");
    plan.createInSec = r.optTime("createtime");
    plan.updateInSec = r.optTime("updatetime");
    plan.totalCount = r.optInt32("totalcount");
    plan.count = r.optInt32("count");
    plan.totalMoney = r.lenientDouble("totalmoney");
    plan.totalFee = r.lenientDouble("totalfee");
    plan.money = r.lenientDouble("money");
    plan.fee = r.lenientDouble("fee");
    // Status is the one field that must be present; a plan without it fails to read.
    plan.status = int(r.requireInt("status"));
    plan.packId = r.optInt("packid");
    // A stored row also passes its table name and id along with the data, with -1 for a row that
    // has no id; a server plan passes neither.
    plan.data = InstallmentData::fromJson(r.nested("data"),
        stored ? std::optional(StoredRow { "user_installment", plan.dataId.value_or(-1) })
               : std::nullopt);
    plan.inCount = r.optInt32("incount");
    return plan;
}

} // namespace

Installment Installment::fromJson(const Json &map)
{
    return readInstallment(map, false);
}

Installment Installment::fromDbJson(const Json &row)
{
    return readInstallment(row, true);
}

Json Installment::toJson() const
{
    return toJsonWithData(false);
}

Json Installment::toDbJson() const
{
    return toJsonWithData(true);
}

Json Installment::toJsonWithData(bool encodeData) const
{
    // Both forms get the same keys, with unset values written too, and just "data" depends on
    // encodeData. In the row it is JSON dumped to text, and a plan without data stores the text
    // "null".
    Json json = Json::object();
    json["id"] = jsonOptional(dataId);
    json["name"] = jsonText(name);
    json["userid"] = jsonText(userid);
    json["assetid"] = jsonOptional(assetid);
    json["type"] = jsonOptional(type);
    json["starttime"] = jsonOptional(startInSec);
    json["updatetime"] = jsonOptional(updateInSec);
    json["createtime"] = jsonOptional(createInSec);
    json["totalcount"] = jsonOptional(totalCount);
    json["count"] = jsonOptional(count);
    json["totalmoney"] = totalMoney;
    json["totalfee"] = totalFee;
    json["money"] = money;
    json["fee"] = fee;
    json["status"] = status;
    json["packid"] = jsonOptional(packId);
    json["incount"] = jsonOptional(inCount);
    // The table keeps what it had of images no reader could read (`unreadImages`).
    json["data"]
        = encodeData ? Json((data ? data->toDbJson() : Json()).dump()) : convertToJson(data, false);
    return json;
}

Installment Installment::newInstance()
{
    Installment plan;
    // A new plan has data from the start, so both kinds have a value; a plan that was read may
    // have no data.
    InstallmentData data;
    data.feetype = QStringLiteral("ave");
    data.lefttype = QStringLiteral("first");
    plan.data = std::move(data);
    return plan;
}

bool Installment::isFeeInCount() const
{
    // Missing data gives false, as does a feeincount other than 1.
    return data && data->feeincount == 1;
}

double Installment::getMoneyWithFee() const
{
    // An unset inCount also differs from 1, so such a plan gives 0.
    if (inCount != 1)
        return 0;
    // Money 100 with fee 1.5 gives 101.5 when the fee counts and 100 when it does not. Plain
    // double addition can leave a binary remainder, as 0.1 + 0.2 does.
    return isFeeInCount() ? Decimal::add(money, fee) : money;
}
