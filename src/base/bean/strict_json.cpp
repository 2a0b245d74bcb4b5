/*
 * Reads optional JSON members by kind and writes optional texts back. The readers go through
 * `member`, which folds an absent key and null into one case, and report a mismatch through
 * `wrongKind`, which throws.
 */
#include "bean/strict_json.h"

#include <limits>
#include <string>

namespace strict_json {

namespace {

// The pointer refers into `json` and is valid only while that value lives unchanged.
const Json *member(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *wanted)
{
    throw JsonTypeError(std::string("\"") + key + "\" is not " + wanted);
}

} // namespace

std::optional<QString> optText(const Json &json, const char *key)
{
    const Json *value = member(json, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongKind(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> optInt64(const Json &json, const char *key)
{
    const Json *value = member(json, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        // Checked before the cast, since a value above 9223372036854775807 does not fit the signed
        // type.
        if (value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            wrongKind(key, "a 64-bit integer");
        return qint64(value->get<quint64>());
    }
    if (!value->is_number_integer())
        wrongKind(key, "an integer");
    return value->get<qint64>();
}

std::optional<int> optInt(const Json &json, const char *key)
{
    const std::optional<qint64> value = optInt64(json, key);
    if (!value)
        return std::nullopt;
    // 3000000000 passes `optInt64` but throws here instead of being cut to 32 bits.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        wrongKind(key, "a 32-bit integer");
    return int(*value);
}

// No text becomes JSON null, which `optText` reads back as none.
Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

} // namespace strict_json
