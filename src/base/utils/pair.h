#pragma once

#include "base/utils/functions.h"

#include <QString>

#include <concepts>
#include <type_traits>

namespace pair_text {

template<typename T> QString textOf(const T &value)
{
    if constexpr (std::is_convertible_v<T, QString>)
        return QString(value);
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_floating_point_v<T>)
        return doubleToString(static_cast<double>(value));
    else if constexpr (std::is_integral_v<T>)
        return QString::number(value);
    else if constexpr (requires { value.toString(); })
        return value.toString();
    else
        return QStringLiteral("?");
}

} // namespace pair_text

// Two values of free kinds.
template<typename A, typename B> struct Pair
{
    A first;
    B second;

    // "first=" + first + ";second=" + second
    QString toString() const
    {
        return QStringLiteral("first=") + pair_text::textOf(first) + QStringLiteral(";second=")
            + pair_text::textOf(second);
    }
    bool operator==(const Pair &) const = default;
};

// Three values of free kinds, in order (rows of two texts and an optional action, ...).
template<typename A, typename B, typename C> struct Triple
{
    A first;
    B second;
    C third;

    bool operator==(const Triple &) const = default;
};
