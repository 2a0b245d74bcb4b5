/*
 * Holds the fixed palettes of the year card. `newTheme` fills in colours a theme leaves out, and
 * `getTheme` builds the table on first use and returns references into it, which stay valid until
 * the program ends.
 */
#include "base/yearcard/year_card_theme.h"

#include <array>

namespace {

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

YearCardTheme newTheme(const QString &name, QRgb main, std::optional<QRgb> bg = std::nullopt,
    std::optional<QColor> dataItemBg = std::nullopt, std::optional<QRgb> footerBg = std::nullopt,
    std::optional<QRgb> text = std::nullopt)
{
    YearCardTheme theme;
    theme.name = name;
    theme.mainColor = QColor::fromRgba(main);
    theme.bgColor = bg ? QColor::fromRgba(*bg) : withAlpha(theme.mainColor, 48);
    if (text)
        theme.textColor = QColor::fromRgba(*text);
    // Has to follow the `textColor` step, which it reads: "green" gets 0x555555 at alpha 150,
    // while "darkblue", without a text colour, gets its main colour.
    theme.secondaryTextColor = withAlpha(theme.textColor.value_or(theme.mainColor), 150);
    if (footerBg)
        theme.footerBgColor = QColor::fromRgba(*footerBg);
    theme.dataItemBgColor = dataItemBg;
    return theme;
}

} // namespace

const YearCardTheme &YearCardTheme::getTheme(int index)
{
    static const std::array<YearCardTheme, kCount> themes = {
        newTheme(QStringLiteral("darkblue"), 0xFF2B71C2),
        newTheme(QStringLiteral("green"), 0xFF68B984, std::nullopt, std::nullopt, std::nullopt,
            0xFF555555),
        newTheme(QStringLiteral("ping"), 0xFFFF8E9E, std::nullopt, std::nullopt, std::nullopt,
            0xFF555555),
        newTheme(QStringLiteral("wine"), 0xFF400008, 0xFFFFDAD2),
        newTheme(QStringLiteral("red"), 0xFFFFFFFF, 0xFFC20C0C,
            QColor::fromRgbF(0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0, 0.25), 0xFF333333),
    };
    // In C++ `%` keeps the dividend's sign: -1 gives -1, adding 5 makes 4, the last theme. The
    // second `%` brings sums of 5 or more back: 7 gives 2, then 7, then 2.
    const int at = ((index % kCount) + kCount) % kCount;
    return themes[static_cast<size_t>(at)];
}

QColor YearCardTheme::tileColor() const
{
    return dataItemBgColor.value_or(QColor::fromRgbF(1, 1, 1, 0.5));
}
