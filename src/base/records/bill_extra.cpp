/*
 * Turns a bill's extra map into a BillExtra and back, and answers questions about refunds and
 * reimbursements from the result. fromJson reads the plain values through JsonReader and hands the
 * two id-to-amount maps to parseMapList; toJson writes them back through convertMapList and leaves
 * out absent refunds, links and flags. The refund queries share hasOldRefund as their first test,
 * so ids, count and total describe the same refund style.
 */
#include "base/records/bill_extra.h"

#include "base/records/json_reader.h"
#include "base/utils/decimal.h"

#include <algorithm>

namespace {

// Numbers and booleans are not empty here, so a 0 or false under a map key reaches the type check
// in parseMapList and throws.
bool isEmptyValue(const Json &v)
{
    return ((v.is_object() || v.is_array()) && v.empty())
        || (v.is_string() && v.get_ref<const std::string &>().empty());
}

QList<qint64> keysOf(const std::optional<BillAmountList> &list)
{
    QList<qint64> ids;
    if (!list)
        return ids;
    ids.reserve(list->size());
    for (const auto &[id, amount] : *list)
        ids.append(id);
    return ids;
}

} // namespace

std::optional<BillAmountList> BillExtra::parseMapList(const char *key, const Json &map)
{
    const auto it = map.find(key);
    // An empty array or string counts as no list, although neither is an object; a non-empty one
    // throws below.
    if (it == map.end() || it->is_null() || isEmptyValue(*it))
        return std::nullopt;
    if (!it->is_object())
        throw JsonTypeError(
            std::string("BillExtra: \"") + key + "\" must be an object, got " + it->type_name());
    BillAmountList out;
    out.reserve(qsizetype(it->size()));
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        // The key is wrapped as a JSON string so that the lenient reader can take it. With {"12":
        // 5, "x": 3, "y": 4} both unreadable keys give 0, so the result is (12, 5), (0, 3).
        const qint64 id = ::parseAsInt(Json(entry.key()));
        if (!entry.value().is_number())
            throw JsonTypeError(std::string("BillExtra: \"") + key + "\" amounts must be numbers");
        const double amount = entry.value().get<double>();
        const bool seen
            = std::any_of(out.cbegin(), out.cend(), [id](const auto &e) { return e.first == id; });
        if (!seen)
            out.append({ id, amount });
    }
    return out;
}

Json BillExtra::convertMapList(const std::optional<BillAmountList> &list)
{
    if (!list || list->isEmpty())
        return Json();
    Json map = Json::object();
    for (const auto &[id, amount] : *list)
        map[std::to_string(id)] = amount;
    return map;
}

BillExtra BillExtra::fromJson(const Json &map)
{
    const JsonReader r(map, "BillExtra");
    BillExtra e;
    e.baoxiaoed = r.lenientInt("baoxiaoed");
    e.baoxiaotime = r.lenientInt("baoxiaotime");
    e.baoxiaov = r.lenientDouble("baoxiaov", -1);
    e.transfee = r.lenientDouble("transfee");
    // refundv is read only beside refundid; without it the defaults -1 and 0.0 stay, which
    // hasOldRefund takes as no refund.
    if (r.has("refundid")) {
        e.refundid = r.lenientInt("refundid");
        e.refundv = r.optNumber("refundv");
    }
    e.rfds = parseMapList("rfds", map);
    if (r.has("curr")) {
        if (const auto curr = r.objectOrNull("curr"))
            e.curr = CurrencyExtra::fromJson(*curr);
    }
    // The test keeps the default -1 when the key is missing, where lenientInt would give 0.
    if (r.has("refundsid"))
        e.refundsid = r.lenientInt("refundsid");
    e.flag = r.lenientInt("flag");
    e.bxs = parseMapList("bxs", map);
    // A missing "bxsid" reads as 0 here, not -1: both mean no reimbursed bill.
    e.bxsid = r.lenientInt("bxsid");
    e.tagIDs = r.tags();
    return e;
}

Json BillExtra::toJson() const
{
    Json map = Json::object();
    map["baoxiaoed"] = baoxiaoed;
    map["baoxiaotime"] = baoxiaotime;
    map["baoxiaov"] = baoxiaov;
    map["transfee"] = transfee;
    if (curr)
        map["curr"] = curr->toJson();
    if (rfds && !rfds->isEmpty())
        map["rfds"] = convertMapList(rfds);
    if (hasOldRefund()) {
        map["refundid"] = refundid;
        map["refundv"] = *refundv;
    }
    if (refundsid > 0)
        map["refundsid"] = refundsid;
    if (flag != 0)
        map["flag"] = flag;
    if (bxs && !bxs->isEmpty())
        map["bxs"] = convertMapList(bxs);
    if (bxsid > 0)
        map["bxsid"] = bxsid;
    // The key is written even without tags, as null.
    map["tags"] = tagIDs && !tagIDs->isEmpty() ? jsonTextList(tagIDs) : Json();
    return map;
}

bool BillExtra::hasOldRefund() const
{
    return refundid > 0 && refundv.value_or(0) > 0;
}

bool BillExtra::hasBaoXiaoEdV2() const
{
    return bxs && !bxs->isEmpty();
}

QList<qint64> BillExtra::getBaoxiaoEDBillIds() const
{
    return keysOf(bxs);
}

int BillExtra::getBaoxiaoEDCount() const
{
    return bxs ? int(bxs->size()) : 0;
}

bool BillExtra::hasRefunded() const
{
    return hasOldRefund() || (rfds && !rfds->isEmpty());
}

QList<qint64> BillExtra::getRefundBillIds() const
{
    // The old refund hides rfds: with refundid 9, refundv 5 and two rfds entries the id list is
    // just 9, the count 1 and the total 5.
    if (hasOldRefund())
        return { refundid };
    return keysOf(rfds);
}

int BillExtra::getRefundCount() const
{
    if (hasOldRefund())
        return 1;
    return rfds ? int(rfds->size()) : 0;
}

double BillExtra::getTotalRefundMoney() const
{
    if (hasOldRefund())
        return *refundv;
    if (!rfds)
        return 0;
    QList<double> amounts;
    amounts.reserve(rfds->size());
    for (const auto &[id, amount] : *rfds)
        amounts.append(amount);
    return Decimal::addM(amounts);
}
