/*
 * Judges each edit of a money field as a whole: the new value passes, is replaced, or gives way to
 * the old one. The sign is removed only from the copy under test, so an accepted value keeps it.
 */
#include "base/utils/precision_limit_formatter.h"

#include "base/utils/money/nx_money_formatter.h"

TextEditValue PrecisionLimitFormatter::formatEditUpdate(
    const TextEditValue &oldValue, const TextEditValue &newValue) const
{
    const QString separator = NXMoneyFormatter::decimalSep();
    if (newValue.text == QLatin1String("-"))
        return newValue;
    if (newValue.text == separator)
        return TextEditValue::withCursor(QStringLiteral("0") + separator);

    QString text = newValue.text;
    if (text.startsWith(u'-'))
        text.remove(0, 1);
    if (text.isEmpty())
        return TextEditValue {};
    if (!ensureSeparator(text, separator))
        return oldValue;
    // "0" and "0.5" pass; with "." as separator "-.5" is refused, its sign being already stripped.
    if (text.startsWith(separator) || text.startsWith(QLatin1String("00")))
        return oldValue;
    return newValue;
}

bool PrecisionLimitFormatter::ensureSeparator(const QString &text, const QString &separator) const
{
    if (separator.isEmpty())
        return true;
    const qsizetype count = text.count(separator);
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    // With "." and two decimals, "12.34" gives 5 - (2 + 1) = 2 and passes; "12.345" gives 3 and is
    // refused.
    const qsizetype after = text.size() - (text.indexOf(separator) + separator.size());
    return after <= decimals_;
}
