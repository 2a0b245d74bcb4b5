#pragma once

// Strict and lenient reading of one record map. Each method is one reading rule; a record's
// reader is a list of calls, one per key, in the order of its fields:
//
//   JsonReader r(map, "Tag");
//   tag.id = r.requireText("id");           // present and a text
//   tag.bookId = r.optInt("bookid");        // missing or null -> none, else an integer
//   tag.sort = r.intOr("sort", 0);          // missing or null -> 0, else an integer
//
// A value of the wrong kind throws JsonTypeError naming the record and the key. Integers are
// read exactly as 64-bit values: a double (even 12.0) is not an integer to the strict rules.

#include "base/records/json_utils.h"

#include <QList>

class JsonReader
{
public:
    // Throws JsonTypeError when `map` is not an object. `record` names the record in errors.
    JsonReader(const Json &map, const char *record);

    const Json &map() const { return map_; }
    bool has(const char *key) const;
    // The value under `key`, or nullptr when the key is missing.
    const Json *find(const char *key) const;
    // The key is missing or holds null.
    bool isNull(const char *key) const;

    // Integers.
    qint64 requireInt(const char *key) const; // present, an integer
    std::optional<qint64> optInt(const char *key) const; // missing/null -> none
    // missing/null -> none; an integer that fits 32 bits (kinds, counts, flags).
    std::optional<int> optInt32(const char *key) const;
    qint64 intOr(const char *key, qint64 fallback) const; // missing/null -> fallback
    // missing/null -> fallback; a text is parsed as a decimal integer (else an error);
    // otherwise an integer. Used where the server sends an id as text now and then.
    qint64 intOrDecimalText(const char *key, qint64 fallback) const;
    // `parseAsInt` of the value (a missing key counts as null): never throws.
    qint64 lenientInt(const char *key, qint64 fallback = 0) const;

    // Times (epoch seconds): read as `requireInt`, `optInt` and `lenientInt`, then clamped to the
    // times a record may hold (`RecordTime::clamp`).
    qint64 requireTime(const char *key) const;
    std::optional<qint64> optTime(const char *key) const;
    qint64 lenientTime(const char *key, qint64 fallback = 0) const;

    // Numbers (integer or double, read as a double).
    double requireNumber(const char *key) const;
    std::optional<double> optNumber(const char *key) const;
    double numberOr(const char *key, double fallback) const;
    // `parseAsDouble` of the value (a missing key counts as null).
    double lenientDouble(const char *key, double fallback = 0) const;

    // Texts. A null QString stands for a null text; "" stays an empty, non-null text.
    QString requireText(const char *key) const; // present, a text
    QString text(const char *key) const; // missing/null -> null QString

    // Booleans.
    std::optional<bool> optBool(const char *key) const;

    // Nested record given as an object or as its JSON text (`stringToMap`): none for a missing
    // key, null, "null", [] and "[]".
    std::optional<Json> nested(const char *key) const;
    // Nested record that must be given as an object or null (a JSON text is an error).
    std::optional<Json> objectOrNull(const char *key) const;

    // Lists of records. `readEntry(const Json &)` returns std::optional<T>; empty results are
    // dropped. A missing key gives none. A null value gives an empty list when
    // `nullMeans == NullList::Empty`, and is an error with `NullList::Error`; any other
    // non-list value is an error.
    enum class NullList { Empty, Error };
    template<class T, class F>
    std::optional<QList<T>> list(const char *key, NullList nullMeans, F readEntry) const
    {
        const Json *v = find(key);
        if (!v)
            return std::nullopt;
        QList<T> out;
        if (v->is_null()) {
            if (nullMeans == NullList::Empty)
                return out;
            fail(key, "a list", *v);
        }
        if (!v->is_array())
            fail(key, "a list", *v);
        out.reserve(qsizetype(v->size()));
        for (const Json &entry : *v) {
            if (std::optional<T> item = readEntry(entry))
                out.append(std::move(*item));
        }
        return out;
    }

    // The lenient list readers of bill-like records.
    std::optional<QStringList> images() const { return parseJsonImages(map_); }
    std::optional<QStringList> tags() const { return parseJsonTags(map_); }

    [[noreturn]] void fail(const char *key, const char *expected, const Json &got) const;

private:
    const Json &map_;
    const char *record_;
};
