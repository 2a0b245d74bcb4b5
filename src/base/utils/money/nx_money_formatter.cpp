#include "base/utils/money/nx_money_formatter.h"

#include "base/utils/decimal.h"
#include "base/utils/precision_limit_formatter.h"

#include <cctype>
#include <charconv>
#include <cmath>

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
    if (separators().set)
        return;
    initFromLocale(QLocale::system());
}

void NXMoneyFormatter::initFromLocale(const QLocale &locale)
{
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
    if (keepInt && value == std::trunc(value))
        decimals = 0;

    // Exact rounding of the magnitude; the sign is written by us so "-0.00" never appears.
    const QString fixed = Decimal::toFixed(std::fabs(value), decimals);
    const qsizetype point = fixed.indexOf(u'.');
    const QString integerDigits = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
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
    if (text.isEmpty())
        return 0;
    return parseCompat(text, defValue);
}

double NXMoneyFormatter::parseCompat(const QString &text, double fallback)
{
    QString normal = text;
    const QString group = groupSep();
    const QString decimal = decimalSep();
    if (!group.isEmpty()) {
        normal.remove(group);
        // Grouping by a (narrow, no-break) space: people type ordinary spaces for it.
        if (group.size() == 1 && group.at(0).isSpace())
            normal.remove(u' ');
    }
    if (decimal != QLatin1String(".") && normal.contains(decimal))
        normal.replace(decimal, QStringLiteral("."));
    normal = normal.trimmed();

    bool ascii = true;
    for (const QChar c : normal)
        ascii = ascii && c.unicode() < 0x80;
    const QByteArray bytes = ascii ? normal.toLatin1() : QByteArray();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // Only plain decimal numbers: from_chars alone would also take "inf", "nan" and "-" twice.
    const bool plain
        = begin != end && (std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.');
    double value = 0;
    std::from_chars_result result { begin, std::errc::invalid_argument };
    if (plain)
        result = std::from_chars(begin, end, value, std::chars_format::general);
    // Text that is not an amount is ordinary (each search keyword is tried as one): no log.
    if (!plain || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return fallback;
    return negative ? -value : value;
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
