/*
 * Looks up keys in one JSON object and turns each value into a C++ value, a fallback or an error.
 * The strict readers check the kind before they convert and report through `fail`, while the
 * lenient ones hand the value to the parse helpers. The reader holds only a reference to the map
 * and a pointer to the record name, so both must outlive it.
 */
#include "base/records/json_reader.h"

#include "base/utils/record_time.h"
#include "base/utils/utf8_text.h"

#include <limits>

JsonReader::JsonReader(const Json &map, const char *record)
    : map_(map)
    , record_(record)
{
    // Without this check a list given as the record would look like an object whose keys are
    // missing, and optional fields would silently read as none.
    if (!map.is_object())
        throw JsonTypeError(
            std::string(record) + ": expected an object, got " + std::string(map.type_name()));
}

bool JsonReader::has(const char *key) const
{
    return map_.contains(key);
}

const Json *JsonReader::find(const char *key) const
{
    const auto it = map_.find(key);
    // The pointer leads into the map itself and is good only while that map lives unchanged.
    return it == map_.end() ? nullptr : &*it;
}

bool JsonReader::isNull(const char *key) const
{
    const Json *v = find(key);
    return !v || v->is_null();
}

void JsonReader::fail(const char *key, const char *expected, const Json &got) const
{
    // A discarded value marks a missing key. A "Tag" without "id" read by `requireInt` gives: Tag:
    // "id" must be an integer, got nothing.
    throw JsonTypeError(std::string(record_) + ": \"" + key + "\" must be " + expected + ", got "
        + (got.is_discarded() ? "nothing" : got.type_name()));
}

namespace {

bool fitsInt64(const Json &v)
{
    // Unsigned values count as integers too, and one above the signed range, such as
    // 9223372036854775808, would turn negative in the conversion.
    return v.is_number_integer()
        && !(v.is_number_unsigned()
            && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()));
}

// A kind of its own, so that `fail` can tell a missing key from one that holds null.
const Json kMissing = Json(Json::value_t::discarded);

} // namespace

qint64 JsonReader::requireInt(const char *key) const
{
    const Json *v = find(key);
    if (!v)
        fail(key, "an integer", kMissing);
    if (!fitsInt64(*v))
        fail(key, "an integer", *v);
    return v->get<qint64>();
}

std::optional<qint64> JsonReader::optInt(const char *key) const
{
    const Json *v = find(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!fitsInt64(*v))
        fail(key, "an integer or null", *v);
    return v->get<qint64>();
}

std::optional<int> JsonReader::optInt32(const char *key) const
{
    const std::optional<qint64> value = optInt(key);
    if (!value)
        return std::nullopt;
    // The range is tested before narrowing: 2147483648 passes `optInt` but is refused here. `find`
    // cannot give nullptr in the call below, since a value was just read under the key.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        fail(key, "a 32-bit integer or null", *find(key));
    return int(*value);
}

qint64 JsonReader::intOr(const char *key, qint64 fallback) const
{
    return optInt(key).value_or(fallback);
}

qint64 JsonReader::intOrDecimalText(const char *key, qint64 fallback) const
{
    const Json *v = find(key);
    if (!v || v->is_null())
        return fallback;
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v->get<std::string>()).toLongLong(&ok, 10);
        // A text such as "12.5", or one too large for 64 bits, is an error and does not give the
        // fallback.
        if (!ok)
            fail(key, "a decimal integer text", *v);
        return n;
    }
    if (!fitsInt64(*v))
        fail(key, "an integer or a decimal text", *v);
    return v->get<qint64>();
}

qint64 JsonReader::lenientInt(const char *key, qint64 fallback) const
{
    const Json *v = find(key);
    return v ? parseAsInt(*v, fallback) : fallback;
}

qint64 JsonReader::requireTime(const char *key) const
{
    return RecordTime::clamp(requireInt(key));
}

std::optional<qint64> JsonReader::optTime(const char *key) const
{
    const std::optional<qint64> value = optInt(key);
    if (!value)
        return std::nullopt;
    return RecordTime::clamp(*value);
}

qint64 JsonReader::lenientTime(const char *key, qint64 fallback) const
{
    // Clamping comes last, so a fallback outside the allowed times is moved into them as well.
    return RecordTime::clamp(lenientInt(key, fallback));
}

double JsonReader::requireNumber(const char *key) const
{
    const Json *v = find(key);
    if (!v)
        fail(key, "a number", kMissing);
    if (!v->is_number())
        fail(key, "a number", *v);
    return v->get<double>();
}

std::optional<double> JsonReader::optNumber(const char *key) const
{
    const Json *v = find(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number())
        fail(key, "a number or null", *v);
    return v->get<double>();
}

double JsonReader::numberOr(const char *key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

double JsonReader::lenientDouble(const char *key, double fallback) const
{
    const Json *v = find(key);
    if (!v)
        return fallback;
    // `parseAsDouble` would refuse these kinds too, but its error names neither the record nor the
    // key.
    if (!v->is_null() && !v->is_number() && !v->is_string())
        fail(key, "a number, a numeric text or null", *v);
    return parseAsDouble(*v, fallback);
}

QString JsonReader::requireText(const char *key) const
{
    const Json *v = find(key);
    if (!v)
        fail(key, "a text", kMissing);
    if (!v->is_string())
        fail(key, "a text", *v);
    return utf8Text(v->get_ref<const std::string &>());
}

QString JsonReader::text(const char *key) const
{
    const Json *v = find(key);
    // `jsonText` writes a null QString as null again, so a null text survives reading and writing.
    if (!v || v->is_null())
        return QString();
    if (!v->is_string())
        fail(key, "a text or null", *v);
    return utf8Text(v->get_ref<const std::string &>());
}

std::optional<bool> JsonReader::optBool(const char *key) const
{
    const Json *v = find(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_boolean())
        fail(key, "a boolean or null", *v);
    return v->get<bool>();
}

std::optional<Json> JsonReader::nested(const char *key) const
{
    const Json *v = find(key);
    if (!v)
        return std::nullopt;
    try {
        return stringToMap(*v);
    } catch (const JsonTypeError &e) {
        // `stringToMap` knows nothing of the key, so its error is thrown again with the place in
        // front: a category of 5 gives InstallmentData: "category": nested record: expected an
        // object, got number.
        throw JsonTypeError(std::string(record_) + ": \"" + key + "\": " + e.what());
    }
}

std::optional<Json> JsonReader::objectOrNull(const char *key) const
{
    const Json *v = find(key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_object())
        fail(key, "an object or null", *v);
    // Returned as a copy, which stays usable after the map is gone.
    return *v;
}
