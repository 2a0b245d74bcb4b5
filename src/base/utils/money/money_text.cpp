/*
 * Puts sign, currency sign and digits together into the money texts shown to the user.
 * formatChartValue scales the value and hands it to formatMoney, which leaves the digits to
 * NXMoneyFormatter.
 */
#include "base/utils/money/money_text.h"

#include "base/utils/decimal.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/nx_money_formatter.h"

#include <cmath>

QString formatMoney(std::optional<double> amount, int billType, const QString &currencySign,
    int decimals, bool keepInt, std::optional<bool> withThousands)
{
    const double value = amount.value_or(0.0);
    const bool thousands = withThousands.has_value()
        ? *withThousands
        : MoneySettings::current().isThousandsEnabled();
    // The formatter gets the magnitude, so it writes no "-" of its own and the sign can stand
    // before the currency sign.
    const QString magnitude
        = NXMoneyFormatter::format(std::fabs(value), keepInt, thousands, decimals);

    // An amount that rounds to zero is zero: never "-0.00".
    const bool negative = value < 0
        && Decimal::round(value, keepInt && value == std::trunc(value) ? 0 : decimals) != 0.0;
    // A negative amount outranks the bill type: -5 with type 1 shows "-", while -0.004 at two
    // decimals shows "+".
    QString sign;
    if (negative)
        sign = QStringLiteral("-");
    else if (billType == 0 || billType == 10)
        sign = QStringLiteral("-");
    else if (billType == 1 || billType == 11)
        sign = QStringLiteral("+");
    return sign + currencySign + magnitude;
}

QString formatChartValue(double value, int decimals, bool withSign)
{
    const QString sign = withSign ? CurrencySigns::getCommonCurrencySign() : QString();
    const double magnitude = std::fabs(value);
    if (magnitude < 1000)
        return formatMoney(value, -1, sign, decimals);
    // The signed value is divided, so -1500 becomes -1.5 and reads "-1.5K".
    if (magnitude < 1000000)
        return formatMoney(value / 1000, -1, sign, decimals) + u'K';
    return formatMoney(value / 1000000, -1, sign, decimals) + u'M';
}

double formatDouble(double value)
{
    return Decimal::round(value, 2);
}
