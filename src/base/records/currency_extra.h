#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// The amounts of a bill entered in another currency: the same movement in the source currency
// (in which the amount was entered), the target currency (the account's) and the base currency
// (the user's). A null symbol stands for none; a value of 0 means not entered. Nested in the
// bill's extra data under "curr"; never stored on its own.
class CurrencyExtra
{
public:
    QString srcSymbol; // "ss"
    double srcValue = 0; // "sv"
    QString targetSymbol; // "ts"
    double targetValue = 0; // "tv"
    QString baseSymbol; // "bs"
    double baseValue = 0; // "bv"

    // None for null. The symbols must be texts or null; the values are read leniently (a numeric
    // text is parsed, null or an unreadable text gives 0). Throws JsonTypeError on a wrong kind.
    static std::optional<CurrencyExtra> fromJson(const Json &map);
    // The six keys, always, in the order "ss", "sv", "ts", "tv", "bs", "bv".
    Json toJson() const;
    QString toString() const;
};
