/*
 * Converts a wallet card between its JSON map and its fields, with the same keys in both
 * directions.
 */
#include "base/records/card.h"

#include "base/records/json_reader.h"

std::optional<Card> Card::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "Card");
    if (!r.has("id"))
        return std::nullopt;
    Card card;
    card.id = r.lenientInt("id");
    card.userid = r.requireText("userid");
    card.type = int(r.requireInt("type"));
    card.cardno = r.text("cardno");
    card.bank = r.text("bank");
    card.owner = r.text("owner");
    card.remark = r.text("remark");
    card.createtime = r.optInt("createtime");
    // A new Card starts with sort 0, so when no value is read the field has to be cleared
    // explicitly. Otherwise a card without a sort would be indistinguishable from one placed at 0.
    if (std::optional<qint64> sort = r.optInt("sort"))
        card.sort = int(*sort);
    else
        card.sort.reset();
    return card;
}

Json Card::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["userid"] = jsonText(userid);
    json["type"] = type;
    json["cardno"] = jsonText(cardno);
    json["bank"] = jsonText(bank);
    json["owner"] = jsonText(owner);
    json["remark"] = jsonText(remark);
    json["createtime"] = jsonOptional(createtime);
    json["sort"] = jsonOptional(sort);
    return json;
}
