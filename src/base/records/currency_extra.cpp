/*
 * Converts the three currency amounts of a bill between JSON and their fields under short
 * two-letter keys.
 */
#include "base/records/currency_extra.h"

#include "base/records/json_reader.h"

std::optional<CurrencyExtra> CurrencyExtra::fromJson(const Json &map)
{
    // Null alone means no extra amounts; an empty map passes this test and is read field by field,
    // so it is not treated as none here.
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "CurrencyExtra");
    CurrencyExtra c;
    c.srcSymbol = r.text("ss");
    c.srcValue = r.lenientDouble("sv");
    c.targetSymbol = r.text("ts");
    c.targetValue = r.lenientDouble("tv");
    c.baseSymbol = r.text("bs");
    c.baseValue = r.lenientDouble("bv");
    return c;
}

Json CurrencyExtra::toJson() const
{
    Json map = Json::object();
    map["ss"] = jsonText(srcSymbol);
    map["sv"] = srcValue;
    map["ts"] = jsonText(targetSymbol);
    map["tv"] = targetValue;
    map["bs"] = jsonText(baseSymbol);
    map["bv"] = baseValue;
    return map;
}

QString CurrencyExtra::toString() const
{
    return jsonDump(toJson());
}
