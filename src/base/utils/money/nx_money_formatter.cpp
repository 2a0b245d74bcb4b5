/*
 * Writes amounts in the locale's separators and reads them back. One shared pair of separators
 * serves both directions, so text written under one pair may not read under another. format lets
 * Decimal do the rounding and then swaps in the separators; readDecimal goes the other way,
 * checking the text while it builds a plain "."-style number for from_chars. Set the separators
 * before the first text is made.
 */
#include "base/utils/money/nx_money_formatter.h"

#include "base/utils/decimal.h"
#include "base/utils/precision_limit_formatter.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

struct Separators
{
    QString decimal = QStringLiteral(".");
    QString group = QStringLiteral(",");
    bool set = false;
};

Separators &separators()
{
    static Separators value;
    return value;
}

// Takes bare digits, without sign or fraction. The first group holds the remainder: "1234567" has
// 7 digits, so the head is 1 and the result "1,234,567"; with 6 digits the head is a full 3.
QString groupDigits(const QString &digits, const QString &separator)
{
    const qsizetype count = digits.size();
    if (count <= 3)
        return digits;
    QString out;
    out.reserve(count + (count / 3) * separator.size());
    const qsizetype head = count % 3 == 0 ? 3 : count % 3;
    out += QStringView(digits).left(head);
    for (qsizetype i = head; i < count; i += 3) {
        out += separator;
        out += QStringView(digits).mid(i, 3);
    }
    return out;
}

} // namespace

void NXMoneyFormatter::initFromNative()
{
    // Separators set earlier, by setSeparators or initFromLocale, win over the system's.
    if (separators().set)
        return;
    initFromLocale(QLocale::system());
}

void NXMoneyFormatter::initFromLocale(const QLocale &locale)
{
    // Does not look at `set`, so each call replaces the current pair.
    Separators &s = separators();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.decimal = decimal.isEmpty() ? QStringLiteral(".") : decimal;
    s.group = group.isEmpty() ? QStringLiteral(",") : group;
    // A locale whose two symbols coincide could not be read back: keep the defaults then.
    if (s.decimal == s.group) {
        s.decimal = QStringLiteral(".");
        s.group = QStringLiteral(",");
    }
    s.set = true;
}

void NXMoneyFormatter::setSeparators(const QString &decimalSep, const QString &groupSep)
{
    // Both are stored as given. With an empty group separator, groupDigits inserts nothing and
    // readDecimal accepts no grouping.
    Separators &s = separators();
    s.decimal = decimalSep;
    s.group = groupSep;
    s.set = true;
}

QString NXMoneyFormatter::decimalSep()
{
    return separators().decimal;
}

QString NXMoneyFormatter::groupSep()
{
    return separators().group;
}

QString NXMoneyFormatter::format(double value, bool keepInt, bool withThousands, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    if (decimals < 0)
        decimals = 0;
    // Wholeness is judged before rounding: at two decimals 5.0 gives "5", but 4.999 gives "5.00".
    if (keepInt && value == std::trunc(value))
        decimals = 0;

    // Exact rounding of the magnitude; the sign is written by us so "-0.00" never appears.
    const QString fixed = Decimal::toFixed(std::fabs(value), decimals);
    const qsizetype point = fixed.indexOf(u'.');
    const QString integerDigits = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // Looks at the rounded digits, not the value: -0.004 becomes "0.00" and loses its minus,
    // -0.006 becomes "0.01" and keeps it.
    bool nonZero = false;
    for (const QChar c : fixed) {
        if (c != u'0' && c != u'.') {
            nonZero = true;
            break;
        }
    }

    QString text;
    if (value < 0 && nonZero)
        text += u'-';
    text += withThousands ? groupDigits(integerDigits, groupSep()) : integerDigits;
    if (!fraction.isEmpty()) {
        text += decimalSep();
        text += fraction;
    }
    return text;
}

double NXMoneyFormatter::string2Double(const QString &text, double defValue)
{
    // Only a text without characters gives 0 here; one of blanks goes on to parseCompat and gives
    // `defValue`.
    if (text.isEmpty())
        return 0;
    return parseCompat(text, defValue);
}

double NXMoneyFormatter::parseCompat(const QString &text, double fallback)
{
    // Text that is not an amount is ordinary (each search keyword is tried as one): no log.
    return readDecimal(text, -1).value_or(fallback);
}

// Walks the text once from the left, copying what it accepts into `normal`: with the default
// separators "-1,234.50" becomes "-1234.50". Anything out of place ends the walk with no value.
std::optional<double> NXMoneyFormatter::readDecimal(const QString &text, int maxDecimals)
{
    const QString group = groupSep();
    const QString decimal = decimalSep();
    // Grouping by a (narrow, no-break) space: people type ordinary spaces for it.
    const bool spaceGroups = group.size() == 1 && group.at(0).isSpace();
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    QStringView rest = QStringView(text).trimmed();
    std::string normal; // what from_chars reads: "-", digits, "." and digits
    normal.reserve(static_cast<size_t>(rest.size()) + 1);
    if (rest.startsWith(u'-')) {
        normal += '-';
        rest = rest.mid(1);
    }

    // The integer part: every group after the first holds exactly three digits.
    qsizetype integerDigits = 0;
    bool integerNonZero = false;
    qsizetype run = 0; // digits since the last grouping separator
    qsizetype groups = 0;
    while (!rest.isEmpty()) {
        const QChar c = rest.front();
        if (isDigit(c)) {
            normal += static_cast<char>(c.unicode());
            integerNonZero = integerNonZero || c != u'0';
            ++integerDigits;
            ++run;
            rest = rest.mid(1);
            continue;
        }
        qsizetype mark = 0;
        if (!group.isEmpty() && rest.startsWith(group))
            mark = group.size();
        else if (spaceGroups && c == u' ')
            mark = 1;
        // Neither digit nor grouping mark: the rest must be the fraction, which is checked below.
        if (mark == 0)
            break;
        // A separator needs one to three digits before it, and exactly three once a group has been
        // closed. So ",123" and "1234,567" fail here, and "1,23,456" fails at its second comma.
        if (run == 0 || run > 3 || (groups > 0 && run != 3))
            return std::nullopt;
        ++groups;
        run = 0;
        rest = rest.mid(mark);
    }
    // No separator follows the last group, so its length is checked here; this refuses "12,34" and
    // "1,".
    if (groups > 0 && run != 3)
        return std::nullopt;
    // ".5" is passed on as "0.5". A lone "-" becomes "-0" but is refused below, because no digit
    // was counted.
    if (integerDigits == 0)
        normal += '0';

    // The fraction: the decimal separator and its digits end the text.
    qsizetype fractionDigits = 0;
    if (!rest.isEmpty()) {
        // Whatever stopped the integer loop must be the decimal separator, so "1e3" is refused at
        // the "e".
        if (decimal.isEmpty() || !rest.startsWith(decimal))
            return std::nullopt;
        rest = rest.mid(decimal.size());
        normal += '.';
        while (!rest.isEmpty() && isDigit(rest.front())) {
            normal += static_cast<char>(rest.front().unicode());
            ++fractionDigits;
            rest = rest.mid(1);
        }
        if (!rest.isEmpty())
            return std::nullopt;
        // Typed digits count, trailing zeros included: "1.500" is refused at a limit of 2.
        if (maxDecimals >= 0 && fractionDigits > maxDecimals)
            return std::nullopt;
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return std::nullopt;
    if (fractionDigits == 0 && !normal.empty() && normal.back() == '.')
        normal.pop_back(); // "5." reads 5

    double value = 0;
    const char *begin = normal.data();
    const char *end = begin + normal.size();
    // from_chars ignores the C locale, so "." is right here whatever separator the user types. The
    // fixed format takes no exponent.
    const std::from_chars_result result
        = std::from_chars(begin, end, value, std::chars_format::fixed);
    // A number out of range still moves ptr to the end of the digits, so it passes this test and
    // is sorted out by the next one.
    if (result.ptr != end)
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range below 1 is a value too small for a double (0.000...1 with hundreds of
        // zeros): it is 0 to any precision an amount keeps. Above, the number is too large.
        if (integerNonZero)
            return std::nullopt;
        return normal.front() == '-' ? -0.0 : 0.0;
    }
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TextInputFormatters NXMoneyFormatter::getInputFormatterForMoney(int decimal, int length)
{
    return TextInputFormatters {
        std::make_shared<const PrecisionLimitFormatter>(decimal),
        std::make_shared<const LengthLimitingTextInputFormatter>(length),
    };
}

QString NXMoneyFormatter::getEmptyMoneyHint()
{
    return QStringLiteral("0") + decimalSep() + QStringLiteral("00");
}

std::optional<QString> NXMoneyFormatter::getLocalCode(const QLocale &windowLocale)
{
    const QLocale::Language language = windowLocale.language();
    const QLocale::Territory territory = windowLocale.territory();
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    // QLocale silently substitutes another locale for a pair it has no data for. Comparing what
    // came back with what was asked shows whether the pair is known; the language alone is tested
    // the same way.
    const QLocale both(language, territory);
    if (both.language() == language && both.territory() == territory
        && territory != QLocale::AnyTerritory) {
        return QLocale::languageToCode(language) + u'_' + QLocale::territoryToCode(territory);
    }
    const QLocale alone(language);
    if (alone.language() == language)
        return QLocale::languageToCode(language);
    return std::nullopt;
}

QString NXMoneyFormatter::debugInfo(const QLocale &windowLocale)
{
    const std::optional<QString> code = getLocalCode(windowLocale);
    return QStringLiteral("DECIMAL_SEP=") + decimalSep() + QStringLiteral(" GROUP_SEP=")
        + groupSep() + QStringLiteral(" code=") + code.value_or(QStringLiteral("null"))
        + QStringLiteral(" lang=") + QLocale::languageToCode(windowLocale.language())
        + QStringLiteral(" country=") + QLocale::territoryToCode(windowLocale.territory());
}
