#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One level of the debt-ratio scale (liabilities over assets): the range it covers as shown,
// its colour, and its name and advice in the display language of the moment it was made.
struct DebtRatio
{
    QString range;
    QColor color;
    QString name;
    QString hint;

    static DebtRatio levelLow(); // below 30 %
    static DebtRatio levelNormal(); // 30 % to below 50 %
    static DebtRatio levelAlert(); // 50 % to below 70 %
    static DebtRatio levelSerious(); // 70 % to below 100 %
    static DebtRatio levelDanger(); // 100 % and above

    // The five levels, low first.
    static QList<DebtRatio> getLevels();
    // The level of `ratio`; a ratio that is no number is a danger.
    static DebtRatio getLevel(double ratio);

    bool operator==(const DebtRatio &) const = default;
};
