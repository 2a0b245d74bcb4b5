/*
 * Converts the details of an installment plan between a JSON map and the record. Reading takes the
 * fields one by one through a single JsonReader, so a value of the wrong kind ends the whole read
 * with an error, except for the images of a stored plan. The table form starts from the server
 * form and differs only in the images it may put back.
 */
#include "base/records/installment_data.h"

#include "base/records/json_reader.h"

std::optional<InstallmentData> InstallmentData::fromJson(
    const std::optional<Json> &map, const std::optional<StoredRow> &stored)
{
    if (!map)
        return std::nullopt;
    JsonReader r(*map, "InstallmentData");
    InstallmentData data;
    data.cateid = r.optInt("cateid");
    data.remark = r.text("remark");
    // No images are written as null: read back as none (not as an empty list), so a stored
    // record keeps saying so.
    if (!r.isNull("images"))
        data.images = stored ? parseStoredImages(*map, *stored, std::nullopt, &data.unreadImages)
                             : r.images();
    data.feetype = r.text("feetype");
    data.lefttype = r.text("lefttype");
    // Takes an object as well as its JSON text, so the text that `toJson` writes reads back; the
    // text "null" leaves the category unset.
    if (std::optional<Json> category = r.nested("category"))
        data.category = Category::fromJson(*category);
    data.asset = r.text("asset");
    data.billflag = int(r.intOr("billflag", 0));
    if (std::optional<qint64> feeInCount = r.optInt("feeincount"))
        data.feeincount = int(*feeInCount);
    data.prepay = r.optInt("prepay");
    data.tags = r.tags();
    return data;
}

Json InstallmentData::toJson() const
{
    Json json = Json::object();
    json["cateid"] = jsonOptional(cateid);
    json["remark"] = jsonText(remark);
    json["images"] = jsonTextList(images);
    json["feetype"] = jsonText(feetype);
    json["lefttype"] = jsonText(lefttype);
    json["category"] = convertToJson(category, true);
    json["asset"] = jsonText(asset);
    json["billflag"] = billflag;
    json["feeincount"] = jsonOptional(feeincount);
    json["prepay"] = jsonOptional(prepay);
    json["tags"] = jsonTextList(tags);
    return json;
}

void InstallmentData::setIsFeeInCount(bool inCount)
{
    // Turning it off removes the value instead of storing 0, so it is written as null.
    if (inCount)
        feeincount = 1;
    else
        feeincount.reset();
}

Json InstallmentData::toDbJson() const
{
    Json json = toJson();
    // Images given since the read win over the kept value: with 5 kept, ["a"] is written as ["a"],
    // but an empty list writes 5 again.
    if (unreadImages && (!images || images->isEmpty()))
        json["images"] = *unreadImages;
    return json;
}
