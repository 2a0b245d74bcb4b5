#include "base/records/card.h"

#include "base/records/json_reader.h"
#include "base/intl/s.h"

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

QString Card::getCardName(int type)
{
    const S &s = S::current();
    switch (type) {
    case 0:
        return s.card_type_normal();
    case 1:
        return s.card_type_credit();
    case 2:
        return s.card_type_bank_book();
    case 3:
        return s.card_type_bond();
    default:
        return s.card_type_other();
    }
}
