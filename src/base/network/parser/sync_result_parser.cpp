/*
 * Finds the bill verdicts in a push answer and reads their id lists and failure flag. The parser
 * removes the outer "sync_result" object if there is one, `SyncDataAll` does the same for "bill",
 * and `SyncDataSet` reads what remains.
 */
#include "base/network/parser/sync_result_parser.h"

#include "base/records/json_reader.h"

namespace {

// A missing or null list gives none and [] gives an empty list, so the two stay distinct.
std::optional<QList<qint64>> readIds(const JsonReader &r, const char *key)
{
    const Json *value = r.find(key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_array())
        r.fail(key, "a list of ids", *value);
    QList<qint64> ids;
    ids.reserve(qsizetype(value->size()));
    for (const Json &id : *value) {
        // A whole float such as 3.0 fails too: unlike `IntListParser`, nothing is truncated here.
        if (!id.is_number_integer())
            r.fail(key, "a list of integer ids", id);
        ids.append(jsonToInt(id, key));
    }
    return ids;
}

} // namespace

SyncDataSet SyncDataSet::fromJson(const Json &map)
{
    const JsonReader r(map, "SyncDataSet");
    SyncDataSet set;
    set.updateIds = readIds(r, "update_ids");
    set.newIds = readIds(r, "new_ids");
    set.delIds = readIds(r, "del_ids");
    set.confIds = readIds(r, "conf_ids");
    set.hasFailed = r.optBool("has_failed");
    return set;
}

SyncDataAll SyncDataAll::fromJson(const Json &map)
{
    SyncDataAll all;
    const auto it = map.is_object() ? map.find("bill") : map.end();
    const Json &set = it != map.end() ? *it : map;
    if (!set.is_null())
        all.bill = SyncDataSet::fromJson(set);
    return all;
}

std::optional<SyncDataAll> SyncResultParser::parseFromJson(const std::optional<Json> &data) const
{
    if (!data || data->is_null())
        throw JsonTypeError("SyncResultParser: the answer holds no data");
    const auto it = data->is_object() ? data->find("sync_result") : data->end();
    return SyncDataAll::fromJson(it != data->end() ? *it : *data);
}
