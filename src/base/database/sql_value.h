#pragma once

#include "base/utils/json.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One value bound to a "?" placeholder: NULL, a 64-bit integer, a double or a text (UTF-8).
// Values reach SQL only this way, never inside the statement's text.
//
// Built implicitly from the kinds records hold, so arguments read naturally:
//     db.query(sql, {userId, bookId, start, end, 0});
// A bool binds as 0 or 1; a JSON object or array binds as its JSON text (the table form of a
// nested record); an empty std::optional binds as NULL.
class SqlValue
{
public:
    using Storage = std::variant<std::monostate, qint64, double, std::string>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) { }
    template<std::integral I>
    SqlValue(I value)
        : value_(static_cast<qint64>(value))
    {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(qint64)) {
            if (value > static_cast<I>(std::numeric_limits<qint64>::max()))
                throwOutOfRange();
        }
    }
    template<std::floating_point F>
    SqlValue(F value)
        : value_(static_cast<double>(value))
    { }
    SqlValue(const char *text)
        : value_(std::string(text))
    { }
    SqlValue(std::string text)
        : value_(std::move(text))
    { }
    SqlValue(const QString &text)
        : value_(text.toStdString())
    { }
    SqlValue(const Json &json);
    template<typename T> SqlValue(const std::optional<T> &value)
    {
        if (value)
            *this = SqlValue(*value);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const Storage &storage() const { return value_; }

    // The value as JSON: null, an integer, a double or a string.
    Json toJson() const;

    friend bool operator==(const SqlValue &, const SqlValue &) = default;

private:
    [[noreturn]] static void throwOutOfRange();

    Storage value_;
};

using SqlArgs = std::vector<SqlValue>;
