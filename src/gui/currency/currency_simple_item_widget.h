#pragma once

#include "gui/kit/list_sheet_model.h"

#include <QString>

#include <optional>

class Currency;
class QWidget;

// The row of the currency pickers: the currency's picture (`CurrencyLogo`), its name with the code
// and sign under it ("USD($)"), and, when a price is given, "≈" and the price with six decimals
// in bold over "1.0 USD/CNY" (the code over the base currency). Rows are painted descriptions
// (`ListSheetRow`), so a list of every currency opens at once.
class CurrencySimpleItemWidget
{
public:
    static constexpr int kHeight = 64;

    // The row of `currency` for the sheets of `context` (which decides the picture's width).
    static ListSheetRow row(const Currency &currency, std::optional<double> price,
        const QString &baseCurrency, const QWidget *context);

    // "≈7.100000": the price with exactly six decimals.
    static QString priceText(double price);
    // "1.0 USD/CNY".
    static QString unitText(const QString &code, const QString &baseCurrency);
    // "USD($)".
    static QString codeText(const Currency &currency);
};
