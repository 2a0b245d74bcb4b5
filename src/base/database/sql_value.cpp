/*
 * Converts JSON values to the kinds a statement can bind and back, though not always to the same
 * JSON type: true returns from toJson() as 1, and an object or array as its JSON text.
 */
#include "base/database/sql_value.h"

#include "base/database/db_error.h"

#include <limits>

SqlValue::SqlValue(const Json &json)
{
    switch (json.type()) {
    // Nothing is assigned, so value_ keeps its default std::monostate, which stands for NULL.
    case Json::value_t::null:
    case Json::value_t::discarded:
        break;
    case Json::value_t::boolean:
        value_ = static_cast<qint64>(json.get<bool>() ? 1 : 0);
        break;
    case Json::value_t::number_integer:
        value_ = static_cast<qint64>(json.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned: {
        const auto value = json.get<std::uint64_t>();
        // Compared as unsigned before the cast: 9223372036854775807 still passes, while
        // 9223372036854775808 throws instead of turning negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            throw DbError("integer value out of the 64-bit signed range: " + std::to_string(value));
        value_ = static_cast<qint64>(value);
        break;
    }
    case Json::value_t::number_float:
        value_ = json.get<double>();
        break;
    case Json::value_t::string:
        value_ = json.get<std::string>();
        break;
    case Json::value_t::object:
    case Json::value_t::array:
        value_ = json.dump();
        break;
    case Json::value_t::binary:
        throw DbError("binary JSON values cannot be stored");
    }
}

// Defined out of line, so the header's constructor template needs no DbError declaration.
void SqlValue::throwOutOfRange()
{
    throw DbError("integer value out of the 64-bit signed range");
}

Json SqlValue::toJson() const
{
    return std::visit(
        [](const auto &v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else
                return v;
        },
        value_);
}
