#pragma once

#include <QString>

#include <optional>

// sign + currency sign + the amount's magnitude in the locale's separators ("+¥5.00", "-5.00",
// "0.00" for no amount). The sign is "-" for an amount that is negative at the shown precision,
// otherwise the bill type's: "-" for 0 and 10 (expense, interest expense), "+" for 1 and 11
// (income, interest income), none for any other type. With `keepInt` a whole amount has no
// decimals. `withThousands` none means the user's thousands switch.
QString formatMoney(std::optional<double> amount, int billType = -1,
    const QString &currencySign = QString(), int decimals = 2, bool keepInt = false,
    std::optional<bool> withThousands = std::nullopt);

// A short axis or label text: the amount as is below 1000, in thousands with "K" below
// 1,000,000, in millions with "M" above; with the common currency sign when `withSign`.
QString formatChartValue(double value, int decimals = 1, bool withSign = true);

// The double rounded to 2 decimals, half away from zero (0.125 gives 0.13, 1.005 gives 1.0).
double formatDouble(double value);
