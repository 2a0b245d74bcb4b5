/*
 * Turns typed text into an amount or the first problem met, testing emptiness, form, sign and size
 * in that order.
 */
#include "base/utils/money/money_input.h"

#include "base/utils/money/nx_money_formatter.h"

#include <cmath>

MoneyInput::Reading MoneyInput::read(const QString &text, const Rules &rules)
{
    if (text.trimmed().isEmpty())
        return { 0, Problem::Empty };
    const std::optional<double> value = NXMoneyFormatter::readDecimal(text, rules.decimals);
    if (!value)
        return { 0, Problem::Malformed };
    if (*value < 0 && !rules.allowNegative)
        return { 0, Problem::Negative };
    // The comparison is exact: a stored 150000000 passes again, 150000001 does not.
    if (std::abs(*value) > rules.max && !(rules.stored && *value == *rules.stored))
        return { 0, Problem::TooLarge };
    // "-0" is 0.
    return { *value == 0 ? 0.0 : *value, Problem::None };
}
