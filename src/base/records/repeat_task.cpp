/*
 * Converts repeat tasks from and to two JSON forms, the server's and the table's. Each direction
 * has one shared routine with a switch, so a new field needs a line in readRepeatTask and one in
 * toJsonWithData. Written out, the forms differ only under "data": a nested map for the server, a
 * JSON text for the table.
 */
#include "base/records/repeat_task.h"

#include "base/records/json_reader.h"

namespace {

// A task of the server form or (`stored`) a row of user_repeattask.
RepeatTask readRepeatTask(const Json &map, bool stored)
{
    JsonReader r(map, "RepeatTask");
    RepeatTask task;
    task.taskId = r.optInt("id");
    task.userId = r.text("userid");
    task.createInSec = r.optTime("createtime");
    task.updateInSec = r.optTime("updatetime");
    task.type = int(r.requireInt("type"));
    if (std::optional<qint64> count = r.optInt("count"))
        task.count = int(*count);
    // An absent status stays unset; a default of 0 would read as suspended.
    if (std::optional<qint64> status = r.optInt("status"))
        task.status = int(*status);
    task.packId = r.optInt("packid");
    // The presence of a StoredRow is what selects lenient image reading, so server tasks pass
    // none. A row without an id is named by -1.
    task.data = RepeatTaskData::fromJson(r.nested("data"),
        stored ? std::optional(StoredRow { "user_repeattask", task.taskId.value_or(-1) })
               : std::nullopt);
    return task;
}

} // namespace

RepeatTask RepeatTask::fromJson(const Json &map)
{
    return readRepeatTask(map, false);
}

RepeatTask RepeatTask::fromDbJson(const Json &row)
{
    return readRepeatTask(row, true);
}

Json RepeatTask::toJson() const
{
    return toJsonWithData(false);
}

Json RepeatTask::toDbJson() const
{
    return toJsonWithData(true);
}

Json RepeatTask::toJsonWithData(bool encodeData) const
{
    Json json = Json::object();
    json["id"] = jsonOptional(taskId);
    json["userid"] = jsonText(userId);
    json["createtime"] = jsonOptional(createInSec);
    json["updatetime"] = jsonOptional(updateInSec);
    json["type"] = type;
    json["count"] = jsonOptional(count);
    json["status"] = jsonOptional(status);
    json["packid"] = jsonOptional(packId);
    // The table keeps what it had of images no reader could read (`unreadImages`).
    json["data"]
        = encodeData ? Json((data ? data->toDbJson() : Json()).dump()) : convertToJson(data, false);
    return json;
}
