#include "base/utils/beauty_value.h"

#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"

#include <cmath>

QString beautyValue(double value)
{
    if (value == 0)
        return QStringLiteral("0.00");
    const double magnitude = std::abs(value);
    // The written magnitude in each unit, rounded to the 2 decimals the text shows.
    const double asUnits = std::abs(Decimal::round(value, 2));
    const double asThousands = std::abs(Decimal::round(value / 1000.0, 2));
    if (magnitude >= 1000000.0 || asThousands >= 1000.0)
        return formatMoney(value / 1000000.0, -1, QString(), 2, true) + QLatin1Char('M');
    if (magnitude >= 1000.0 || asUnits >= 1000.0)
        return formatMoney(value / 1000.0, -1, QString(), 2, true) + QLatin1Char('K');
    return formatMoney(value, -1, QString(), 2, true);
}
