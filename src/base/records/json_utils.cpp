/*
 * Converts JSON values to Qt types and back for the record readers and writers. The readers test
 * the kind of a value before taking it; on a mismatch they throw JsonTypeError or give a default,
 * depending on the helper. `parseStoredImages` wraps `parseJsonImages` and turns its errors into a
 * substitute value and a warning. The rows already warned about are the one state shared between
 * calls, kept for the whole process behind a mutex.
 */
#include "base/records/json_utils.h"

#include "base/utils/utf8_text.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

// `text` must hold a string. The parser's own exception is turned into JsonTypeError so that
// callers such as `parseStoredImages` need to catch one type only.
Json decodeText(const Json &text, const char *what)
{
    try {
        return Json::parse(text.get_ref<const std::string &>());
    } catch (const Json::parse_error &e) {
        throw JsonTypeError(std::string(what) + ": not a JSON text: " + e.what());
    }
}

// Spaces around the number are ignored, but the rest must be a number as a whole: " 42 " gives 42,
// while "42a", "12.5" and a value too large for 64 bits give none.
std::optional<qint64> parseDecimalInteger(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<Json> stringToMap(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    // Declared outside the branch because `v` may point to it until the end. The checks below go
    // through `v` and so serve both forms alike.
    Json decoded;
    const Json *v = &value;
    if (value.is_string()) {
        decoded = decodeText(value, "nested record");
        v = &decoded;
    }
    if (v->is_null())
        return std::nullopt;
    if (v->is_array() && v->empty())
        return std::nullopt;
    if (!v->is_object())
        throw JsonTypeError(
            "nested record: expected an object, got " + std::string(v->type_name()));
    // Naming the local variable lets it be moved into the result; returning through `v` would copy
    // the whole map.
    if (v == &decoded)
        return decoded;
    return *v;
}

qint64 parseAsInt(const Json &value, qint64 defaultValue)
{
    if (value.is_null())
        return defaultValue;
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            qDebug() << "parseAsInt: out of range:" << jsonDump(value);
            return defaultValue;
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // Truncated before the range test, so -2.9 gives -2. Infinities and NaN are sorted out
        // first, because converting a double that does not fit is undefined. The lower bound is
        // inclusive, as -2^63 is exactly a double.
        const double d = std::trunc(value.get<double>());
        // 2^63 is the first double that no longer fits.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<qint64>(d);
        qDebug() << "parseAsInt: out of range:" << jsonDump(value);
        return defaultValue;
    }
    if (value.is_string()) {
        if (const auto n = parseDecimalInteger(QString::fromStdString(value.get<std::string>())))
            return *n;
    }
    // Reached by texts that did not parse and by booleans, lists and objects.
    qDebug() << "parseAsInt: not an integer:" << jsonDump(value);
    return defaultValue;
}

double parseAsDouble(const Json &value, double defValue)
{
    if (value.is_null())
        return defValue;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        qDebug() << "parseAsDouble: not a number:" << jsonDump(value);
        return defValue;
    }
    throw JsonTypeError("expected a number, got " + std::string(value.type_name()));
}

std::optional<QStringList> parseJsonImages(const Json &map)
{
    if (!map.is_object())
        throw JsonTypeError("images: the record is not an object");
    const auto it = map.find("images");
    if (it == map.end())
        return std::nullopt;
    Json decoded;
    const Json *list = &*it;
    if (it->is_string()) {
        decoded = decodeText(*it, "images");
        // A decoded null is let through and ends as an empty list below. The kinds are judged
        // differently by form: the text "5" is refused here, while the plain number 5 gives an
        // empty list.
        if (!decoded.is_array() && !decoded.is_null())
            throw JsonTypeError("images: expected a list, got " + std::string(decoded.type_name()));
        list = &decoded;
    }
    QStringList images;
    if (!list->is_array())
        return images;
    images.reserve(qsizetype(list->size()));
    for (const Json &entry : *list) {
        if (entry.is_null())
            continue;
        // One entry that is not a text fails the whole list, including the entries already read;
        // ["a", null] gives just "a", but ["a", 5] throws.
        images.append(jsonToText(entry, "images entry"));
    }
    return images;
}

namespace {

// Whether the unreadable value of stored row `row` is to be logged: the first time only, for at
// most kMaxLoggedStoredRows rows (the readers run on more than one thread).
bool firstUnreadableOf(const StoredRow &row, bool &lastLogged)
{
    static std::mutex mutex;
    static std::set<std::pair<std::string, qint64>> logged;
    // Held over both the lookup and the insertion, so two threads reading the same row cannot both
    // be told they are first.
    std::lock_guard lock(mutex);
    // Tested before inserting, which also keeps the set from growing past the limit.
    if (logged.size() >= kMaxLoggedStoredRows)
        return false;
    if (!logged.emplace(row.table, row.id).second)
        return false;
    // True only for the row that fills the set, the 1024th, so the closing notice is printed once.
    lastLogged = logged.size() == kMaxLoggedStoredRows;
    return true;
}

} // namespace

std::optional<QStringList> parseStoredImages(const Json &map, const StoredRow &row,
    const std::optional<QStringList> &unreadable, std::optional<Json> *refused)
{
    // Checked outside the try block, so that this error reaches the caller and is not taken for
    // bad images.
    if (!map.is_object())
        throw JsonTypeError("images: the record is not an object");
    // Cleared first, so that a value left from an earlier read does not remain when this one
    // succeeds.
    if (refused)
        refused->reset();
    try {
        return parseJsonImages(map);
    } catch (const JsonTypeError &e) {
        // `at` finds the key for certain: a map without "images" gives none before anything can
        // throw.
        if (refused)
            *refused = map.at("images");
        bool lastLogged = false;
        if (firstUnreadableOf(row, lastLogged)) {
            qWarning().noquote() << QStringLiteral("%1 row %2: images unreadable, read as none: %3")
                                        .arg(QString::fromUtf8(row.table))
                                        .arg(row.id)
                                        .arg(QString::fromUtf8(e.what()));
            if (lastLogged)
                qWarning() << "further rows with unreadable images are not logged";
        }
        return unreadable;
    }
}

std::optional<QStringList> parseJsonTags(const Json &map)
{
    if (!map.is_object())
        return std::nullopt;
    const auto it = map.find("tags");
    // Unlike images, tags given as the JSON text of a list are not decoded and give none. An empty
    // list gives an empty list.
    if (it == map.end() || !it->is_array())
        return std::nullopt;
    QStringList tags;
    for (const Json &entry : *it) {
        if (entry.is_string())
            tags.append(utf8Text(entry.get_ref<const std::string &>()));
    }
    return tags;
}

qint64 jsonToInt(const Json &value, const char *what)
{
    // The parser stores an integer too large for even the unsigned 64-bit type as a double, so it
    // fails here; one from 2^63 up to 2^64-1 arrives unsigned and is refused by the next test.
    if (!value.is_number_integer())
        throw JsonTypeError(
            std::string(what) + ": expected an integer, got " + std::string(value.type_name()));
    if (value.is_number_unsigned()
        && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        throw JsonTypeError(std::string(what) + ": integer out of range");
    return value.get<qint64>();
}

QString jsonToText(const Json &value, const char *what)
{
    if (!value.is_string())
        throw JsonTypeError(
            std::string(what) + ": expected a text, got " + std::string(value.type_name()));
    return utf8Text(value.get_ref<const std::string &>());
}

Json jsonText(const QString &text)
{
    // Tests for null and not for empty, so an empty text stays a text.
    if (text.isNull())
        return Json();
    return text.toStdString();
}

Json jsonTextList(const std::optional<QStringList> &list)
{
    if (!list)
        return Json();
    // Made an array from the start, since an empty list must be written as [] and not as null.
    Json out = Json::array();
    for (const QString &s : *list)
        out.push_back(jsonText(s));
    return out;
}

QString jsonDump(const Json &value)
{
    return QString::fromStdString(value.dump());
}

void appendJsonString(std::string &out, std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
    out += '"';
    // Start of the run of bytes not yet copied. Runs that need no escape are appended whole: for
    // a"b the quote first flushes a, then adds \", and b follows after the loop.
    size_t plain = 0;
    for (size_t at = 0; at < utf8.size(); ++at) {
        // Unsigned, because the bytes of a multi-byte UTF-8 character are 0x80 and above; as
        // negative chars they would pass for control characters and be escaped.
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8, plain, at - plain);
        plain = at + 1;
        out += '\\';
        switch (c) {
        case '"':
        case '\\':
            out += char(c);
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    // When the last byte was escaped, `plain` equals the size and this appends nothing.
    out.append(utf8, plain, utf8.size() - plain);
    out += '"';
}
