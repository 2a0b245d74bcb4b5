/*
 * Reads and writes the details of a repeat task, with its rule and its end as nested maps that
 * have readers of their own. One reader serves both the server form and stored rows: a StoredRow
 * switches the images to lenient reading, which may fill unreadImages. toDbJson starts from toJson
 * and puts that value back, so images that could not be read survive a load followed by a save.
 */
#include "base/records/repeat_task_data.h"

#include "base/records/json_reader.h"

RepeatConfig RepeatConfig::fromJson(const Json &map)
{
    JsonReader r(map, "RepeatConfig");
    RepeatConfig config;
    config.type = r.requireText("type");
    // A missing or null value leaves the day list empty, which a rule such as "day" can do with.
    if (const Json *value = r.find("value"); value && !value->is_null()) {
        if (!value->is_array())
            r.fail("value", "a list or null", *value);
        // The number 15 dumps to the same text as the string "15" holds, so both compare equal
        // afterwards and toJson writes both as strings.
        for (const Json &element : *value) {
            // Each chosen day as text; the server sometimes sends numbers.
            config.value.append(element.is_string()
                    ? QString::fromStdString(element.get_ref<const std::string &>())
                    : QString::fromStdString(element.dump()));
        }
    }
    return config;
}

Json RepeatConfig::toJson() const
{
    Json json = Json::object();
    json["type"] = jsonText(type);
    Json days = Json::array();
    for (const QString &day : value)
        days.push_back(day.toStdString());
    json["value"] = std::move(days);
    return json;
}

std::optional<RepeatEnd> RepeatEnd::fromJson(const std::optional<Json> &map)
{
    if (!map)
        return std::nullopt;
    JsonReader r(*map, "RepeatEnd");
    RepeatEnd end;
    end.date = r.text("date");
    // An absent count becomes 0, which by the rule of this class leaves the end to the date.
    end.count = int(r.intOr("count", 0));
    return end;
}

Json RepeatEnd::toJson() const
{
    Json json = Json::object();
    json["date"] = jsonText(date);
    json["count"] = count;
    return json;
}

std::optional<RepeatTaskData> RepeatTaskData::fromJson(
    const std::optional<Json> &map, const std::optional<StoredRow> &stored)
{
    if (!map)
        return std::nullopt;
    JsonReader r(*map, "RepeatTaskData");
    RepeatTaskData data;
    data.start = r.text("start");
    data.end = RepeatEnd::fromJson(r.objectOrNull("end"));
    const Json *repeat = r.find("repeat");
    // The report needs a value even when the key is absent, so a discarded Json takes its place.
    // The dereference of `repeat` below depends on fail not returning.
    if (!repeat || !repeat->is_object())
        r.fail("repeat", "an object", repeat ? *repeat : Json(Json::value_t::discarded));
    data.repeat = RepeatConfig::fromJson(*repeat);
    data.cateid = r.optInt("cateid");
    data.fromid = r.optInt("fromid");
    data.targetid = r.optInt("targetid");
    data.remark = r.text("remark");
    // No images are written as null: read back as none (not as an empty list), so a stored
    // record keeps saying so.
    if (!r.isNull("images"))
        data.images = stored ? parseStoredImages(*map, *stored, std::nullopt, &data.unreadImages)
                             : r.images();
    data.bookId = r.optInt("bookid");
    data.money = r.lenientDouble("money");
    data.fee = r.lenientDouble("fee");
    data.time = r.text("time");
    if (std::optional<Json> category = r.nested("category"))
        data.category = Category::fromJson(*category);
    data.billflag = int(r.intOr("billflag", 0));
    data.tags = r.tags();
    return data;
}

Json RepeatTaskData::toJson() const
{
    Json json = Json::object();
    json["start"] = jsonText(start);
    json["end"] = convertToJson(end, false);
    json["repeat"] = repeat.toJson();
    json["cateid"] = jsonOptional(cateid);
    json["fromid"] = jsonOptional(fromid);
    json["targetid"] = jsonOptional(targetid);
    json["remark"] = jsonText(remark);
    json["images"] = jsonTextList(images);
    json["bookid"] = jsonOptional(bookId);
    json["money"] = money;
    json["fee"] = fee;
    json["time"] = jsonText(time);
    json["category"] = convertToJson(category, false);
    json["billflag"] = billflag;
    json["tags"] = jsonTextList(tags);
    return json;
}

Json RepeatTaskData::toDbJson() const
{
    Json json = toJson();
    // An empty list counts as no image here. Once `images` has an entry, the list from toJson
    // stands and the unread value is not written.
    if (unreadImages && (!images || images->isEmpty()))
        json["images"] = *unreadImages;
    return json;
}
