/*
 * Converts exchange-list entries between JSON and their fields, and uses the written form as the
 * debug text too.
 */
#include "base/records/currency.h"

#include "base/records/json_reader.h"

std::optional<Currency> Currency::fromJson(const Json &map)
{
    // An empty map counts as no currency and returns before the required texts are read. A map
    // with some keys but no "symbol" gets past this test and meets requireText below.
    if (map.is_null() || (map.is_object() && map.empty()))
        return std::nullopt;
    const JsonReader r(map, "Currency");
    Currency c;
    c.symbol = r.requireText("symbol");
    c.name = r.requireText("name");
    c.sign = r.requireText("sign");
    c.iscommon = r.lenientInt("iscommon");
    c.type = r.lenientInt("type");
    c.baseprice = r.lenientDouble("baseprice");
    c.pricetime = r.optInt("pricetime");
    c.logo = r.text("logo");
    return c;
}

Json Currency::toJson() const
{
    Json map = Json::object();
    map["symbol"] = jsonText(symbol);
    map["name"] = jsonText(name);
    map["sign"] = jsonText(sign);
    map["iscommon"] = iscommon;
    map["type"] = type;
    map["baseprice"] = baseprice;
    map["pricetime"] = jsonOptional(pricetime);
    map["logo"] = jsonText(logo);
    return map;
}

QString Currency::toString() const
{
    return jsonDump(toJson());
}
