#pragma once

// JSON helpers shared by the record readers and writers.
//
// Nested records travel in two forms: as a JSON object in the server form and as the JSON text
// of that object in the table form. `stringToMap` reads either, `convertToJson` writes either.
// The lenient value readers (`parseAsInt`, `parseAsDouble`, `parseJsonImages`, `parseJsonTags`)
// are the ones whose failures give a default instead of an error; `BillExtra` exposes them as
// its static members too. Strict reading goes through `JsonReader` (bean/json_reader.h).

#include "base/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

// The map of a nested record given as a JSON object or as the JSON text of one. Null, the text
// "null", an empty list and the text "[]" give none (the server writes an empty array where an
// object is empty). Any other kind, or a text that is not JSON, throws JsonTypeError.
std::optional<Json> stringToMap(const Json &value);

// A nested record in its server form (`encode` false: its map, or null for none) or in its
// table form (`encode` true: the JSON text of that map, the text "null" for none). Works for
// any record with `Json toJson() const`.
template<class T> Json convertToJson(const T *record, bool encode)
{
    Json map = record ? record->toJson() : Json();
    if (encode)
        return map.dump();
    return map;
}

template<class T> Json convertToJson(const std::optional<T> &record, bool encode)
{
    return convertToJson(record ? &*record : static_cast<const T *>(nullptr), encode);
}

// Lenient integer: an integer gives itself, null the default, another number is truncated
// toward zero, a text is parsed as a decimal integer; anything else, an unparsable text or a
// value out of the 64-bit range gives the default (written to the debug console).
qint64 parseAsInt(const Json &value, qint64 defaultValue = 0);

// Lenient double: a number gives itself as a double, null the default, a text is parsed (an
// unparsable or non-finite text gives the default, written to the debug console). Any other
// kind (a boolean, a list, an object) throws JsonTypeError.
double parseAsDouble(const Json &value, double defValue = 0);

// The image keys under "images" of `map`: none when the key is missing; a list or the JSON text
// of a list gives its non-null entries, which must be texts; any other value, null included,
// gives an empty list. A text that is not JSON, decodes to something other than a list or
// null, or a non-text entry throws JsonTypeError.
std::optional<QStringList> parseJsonImages(const Json &map);

// Where a record read back from the database is stored: its table and the id of its row (-1
// when the row gives none). Readers given one are lenient where a stored value went bad.
struct StoredRow
{
    const char *table = "";
    qint64 id = -1;
};

// The images of a record read back from its table: as `parseJsonImages` reads them, except that
// a value it refuses is read as `unreadable` and written to the log, once per table and row in
// the process (at most kMaxLoggedStoredRows rows). One stored field gone bad must make neither
// its record nor a list or page that holds it unreadable. `refused`, when given, receives that
// value as it was stored (none when the images were read), for the record to write back while
// nobody has given it images: what cannot be read is kept, not dropped by the next save. Throws
// JsonTypeError only when `map` is not an object.
constexpr size_t kMaxLoggedStoredRows = 1024;
std::optional<QStringList> parseStoredImages(const Json &map, const StoredRow &row,
    const std::optional<QStringList> &unreadable, std::optional<Json> *refused = nullptr);

// The tag ids under "tags" of `map`: the text entries of a list (others skipped), else none.
std::optional<QStringList> parseJsonTags(const Json &map);

// A 64-bit integer held by `value`, which must be an integer (a double, even 12.0, is not).
// Throws JsonTypeError otherwise, also for an unsigned value above the 64-bit signed range.
qint64 jsonToInt(const Json &value, const char *what = "value");

// The text held by `value`, which must be a string; throws JsonTypeError otherwise.
QString jsonToText(const Json &value, const char *what = "value");

// Writers of nullable values: a null QString, an empty optional and a null pointer give null.
Json jsonText(const QString &text);
Json jsonTextList(const std::optional<QStringList> &list);
template<class T> Json jsonOptional(const std::optional<T> &value)
{
    return value ? Json(*value) : Json();
}

// The compact JSON text of a value, as a QString.
QString jsonDump(const Json &value);
// Appends `utf8` (valid UTF-8, such as a JSON text of its own) as a JSON string with its quotes,
// the same bytes as Json(text).dump() gives, without copying the text into a value first.
void appendJsonString(std::string &out, std::string_view utf8);
