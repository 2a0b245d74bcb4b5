/*
 * Converts a bank between JSON and its fields, with only the name required on reading.
 */
#include "base/records/bank.h"

#include "base/records/json_reader.h"

Bank Bank::fromJson(const Json &map)
{
    JsonReader r(map, "Bank");
    Bank bank;
    bank.icon = r.text("icon");
    bank.name = r.requireText("name");
    bank.c = r.text("c");
    bank.name2 = r.text("name2");
    bank.name3 = r.text("name3");
    const QString type = r.text("type");
    // An absent kind becomes "", the field's initial value, so type is not null after reading.
    bank.type = type.isNull() ? QStringLiteral("") : type;
    return bank;
}

Json Bank::toJson() const
{
    Json json = Json::object();
    json["icon"] = jsonText(icon);
    json["name"] = jsonText(name);
    json["c"] = jsonText(c);
    json["name2"] = jsonText(name2);
    json["name3"] = jsonText(name3);
    json["type2"] = jsonText(type);
    return json;
}
