#pragma once

#include <QColor>
#include <QString>

#include <optional>

// One colour theme of the year card. A theme without its own background takes the main colour
// at alpha 48; the labels' colour is the values' colour (else the main colour) at alpha 150.
struct YearCardTheme
{
    QString name; // reported when a card is saved or shared
    QColor mainColor;
    QColor bgColor;
    std::optional<QColor> textColor; // the tiles' values; none: the main colour
    QColor secondaryTextColor; // the tiles' labels
    std::optional<QColor> footerBgColor; // none: the main colour
    std::optional<QColor> dataItemBgColor; // none: white at opacity 0.5

    static constexpr int kCount = 5;

    // The theme at `index` modulo 5 (taken non-negative): "darkblue", "green", "ping", "wine",
    // "red", so counting up runs through them in a cycle.
    static const YearCardTheme &getTheme(int index);

    QColor valueColor() const { return textColor.value_or(mainColor); }
    QColor footerColor() const { return footerBgColor.value_or(mainColor); }
    QColor tileColor() const;
};
