#include "base/utils/beauty_value.h"

#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"

#include <cmath>

namespace {

// A value in the unit it is written in: the amount divided by the unit and the unit's letter
// (none below 1,000).
struct ShortAmount
{
    double scaled = 0;
    QString suffix;
};

ShortAmount shortAmount(double value)
{
    const double magnitude = std::abs(value);
    // The written magnitude in each unit, rounded to the 2 decimals the text shows.
    const double asUnits = std::abs(Decimal::round(value, 2));
    const double asThousands = std::abs(Decimal::round(value / 1000.0, 2));
    if (magnitude >= 1000000.0 || asThousands >= 1000.0)
        return { value / 1000000.0, QStringLiteral("M") };
    if (magnitude >= 1000.0 || asUnits >= 1000.0)
        return { value / 1000.0, QStringLiteral("K") };
    return { value, QString() };
}

QString shortText(const ShortAmount &amount, bool whole)
{
    return formatMoney(amount.scaled, -1, QString(), 2, whole) + amount.suffix;
}

} // namespace

QString beautyValue(double value)
{
    if (value == 0)
        return QStringLiteral("0.00");
    return shortText(shortAmount(value), true);
}

QStringList beautyAxisLabels(const QList<double> &values)
{
    QList<ShortAmount> amounts;
    bool whole = true;
    for (const double value : values) {
        // As written: two decimals, so 1.999999 (an axis step summed up) counts as the whole 2.
        ShortAmount amount = shortAmount(value);
        amount.scaled = Decimal::round(amount.scaled, 2);
        whole = whole && amount.scaled == std::trunc(amount.scaled);
        amounts << amount;
    }
    QStringList labels;
    for (const ShortAmount &amount : amounts)
        labels << shortText(amount, whole);
    return labels;
}
