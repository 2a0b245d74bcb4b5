/*
 * Reads one element as a 64-bit integer, handling floats here and leaving other kinds to
 * `jsonToInt`.
 */
#include "base/network/parser/int_list_parser.h"

#include "base/records/json_utils.h"

#include <cmath>

std::optional<qint64> IntListParser::parseItem(const Json &element) const
{
    if (element.is_number_float()) {
        const double value = std::trunc(element.get<double>());
        // 2^63 as a double: anything at or beyond it does not fit.
        if (!std::isfinite(value) || value >= 9223372036854775808.0
            || value < -9223372036854775808.0)
            throw JsonTypeError("\"list\" element: number out of the integer range");
        // Casting a double outside the range is undefined; -2^63 itself fits and passes.
        return static_cast<qint64>(value);
    }
    return jsonToInt(element, "\"list\" element");
}
