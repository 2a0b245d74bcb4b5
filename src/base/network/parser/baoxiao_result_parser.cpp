/*
 * Turns the data of a reimbursement answer into a result with an optional account and a bill list;
 * no data or a JSON null gives none, not an empty result.
 */
#include "base/network/parser/baoxiao_result_parser.h"

#include "base/records/json_reader.h"

std::optional<BaoxiaoResult> BaoxiaoResultParser::parseFromJson(
    const std::optional<Json> &data) const
{
    if (!data || data->is_null())
        return std::nullopt;
    const JsonReader r(*data, "BaoxiaoResult");
    BaoxiaoResult result;
    if (const Json *asset = r.find("asset"))
        result.asset = Asset::fromJson(*asset);
    if (auto bills = r.list<Bill>(
            "bills", JsonReader::NullList::Empty, [](const Json &e) { return Bill::fromJson(e); }))
        result.bills = std::move(*bills);
    return result;
}
