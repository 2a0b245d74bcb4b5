#pragma once

#include "base/utils/text_input_formatter.h"

#include <QLocale>
#include <QString>

#include <optional>

// Writes and reads amounts in the separators of the machine's locale.
//
// The decimal and grouping separators are read once at start-up from the system locale
// (`initFromNative`) and kept for the run, also when the display language changes. Until then
// they are "." and ",".
class NXMoneyFormatter
{
public:
    // Reads the separators of the system locale unless they were set already; runs once. A
    // symbol the locale does not give keeps its default.
    static void initFromNative();
    // Reads the separators of `locale` (the system's in production).
    static void initFromLocale(const QLocale &locale);
    // Sets both separators (tests, and a user's explicit choice).
    static void setSeparators(const QString &decimalSep, const QString &groupSep);
    static QString decimalSep();
    static QString groupSep();

    // The amount as text: digits with the locale's separators, "-" before a negative value that
    // does not round to zero, no currency sign. `decimals` digits after the separator (none when
    // 0); with `keepInt`, a whole value has none. Rounds the exact value half away from zero
    // (0.999 gives 1.00, 0.125 gives 0.13). Infinities and NaN give "∞", "-∞" and "NaN".
    static QString format(double value, bool keepInt, bool withThousands, int decimals = 2);

    // 0 for an empty text (not `defValue`); otherwise `parseCompat(text, defValue)`.
    static double string2Double(const QString &text, double defValue = 0);
    // `readDecimal(text)`, or `fallback` when the text is no plain decimal number.
    static double parseCompat(const QString &text, double fallback);
    // The number a plain decimal text denotes in the locale's separators; none for any other
    // text. White space at both ends is ignored; then an optional "-", the integer digits
    // (ASCII), either ungrouped or grouped by the grouping separator in threes after a first
    // group of one to three digits (where that separator is a space, ordinary spaces group
    // too), an optional decimal separator and then digits, at most `maxDecimals` of them (no
    // limit when negative). At least one digit. So "1,234.5" reads, while "1e3", "+1", "inf",
    // "nan", "0x10", "1.2.3", "1,5" and "12,34" (with "," grouping) do not, nor a number too
    // large for a double. The nearest double otherwise; a fraction too small for a double (a
    // nonzero digit after hundreds of zeros) reads as 0.
    static std::optional<double> readDecimal(const QString &text, int maxDecimals = -1);

    // The formatters of a money field: at most `decimal` digits after the separator, then at most
    // `length` characters. Install them with `TextFormatterValidator`.
    static TextInputFormatters getInputFormatterForMoney(int decimal = 2, int length = 12);
    // "0" + decimal separator + "00": the hint of an empty money field.
    static QString getEmptyMoneyHint();

    // The locale code with number symbols for `windowLocale`: "language_COUNTRY" when such a
    // locale is known, else the language alone when that is known, else none.
    static std::optional<QString> getLocalCode(const QLocale &windowLocale);
    // "DECIMAL_SEP=. GROUP_SEP=, code=zh_CN lang=zh country=CN", for the settings' debug page.
    static QString debugInfo(const QLocale &windowLocale);
};
