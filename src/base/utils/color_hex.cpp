/*
 * Converts between QColor and hexadecimal text by way of the packed 32-bit ARGB value.
 */
#include "base/utils/color_hex.h"

#include <cctype>

QString colorToHex(const QColor &color)
{
    if (!color.isValid())
        return {};
    return QStringLiteral("%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QColor hexToColor(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    // Six digits get full alpha: 3792fa becomes ff3792fa.
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("ff"));
    else if (digits.size() != 8)
        return {};
    // Checked digit by digit because toUInt alone would also take a text such as 0x123456.
    for (QChar c : digits) {
        if (c.unicode() > 0x7f || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return {};
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return {};
    return QColor::fromRgba(value);
}
