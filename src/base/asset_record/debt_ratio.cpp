/*
 * Maps a debt ratio to one of five fixed levels, each pairing a range text and colour with a name
 * and hint. The level builders read the current language on each call, so a kept `DebtRatio`
 * retains its old texts after a language change.
 */
#include "base/asset_record/debt_ratio.h"

#include "base/intl/s.h"

#include <cmath>

DebtRatio DebtRatio::levelLow()
{
    const S &s = S::current();
    return { QStringLiteral("< 30%"), QColor(0x12, 0xCC, 0x94), s.debt_ratio_low(),
        s.debt_ratio_low_hint() };
}

DebtRatio DebtRatio::levelNormal()
{
    const S &s = S::current();
    return { QStringLiteral("30% ~ 50%"), QColor(0x58, 0xEA, 0xBE), s.debt_ratio_normal(),
        s.debt_ratio_normal_hint() };
}

DebtRatio DebtRatio::levelAlert()
{
    const S &s = S::current();
    return { QStringLiteral("50% ~ 70%"), QColor(0xFD, 0xAF, 0x75), s.debt_ratio_alert(),
        s.debt_ratio_alert_hint() };
}

DebtRatio DebtRatio::levelSerious()
{
    const S &s = S::current();
    return { QStringLiteral("70% ~ 100%"), QColor(0xFF, 0x87, 0x87), s.debt_ratio_serious(),
        s.debt_ratio_serious_hint() };
}

DebtRatio DebtRatio::levelDanger()
{
    const S &s = S::current();
    return { QStringLiteral(">= 100%"), QColor(0xFF, 0x64, 0x64), s.debt_ratio_danger(),
        s.debt_ratio_danger_hint() };
}

QList<DebtRatio> DebtRatio::getLevels()
{
    return { levelLow(), levelNormal(), levelAlert(), levelSerious(), levelDanger() };
}

// Upper bounds are exclusive: 0.5 fails `< 0.5` and gives the alert level, 1.0 gives danger. A
// negative ratio counts as low.
DebtRatio DebtRatio::getLevel(double ratio)
{
    // NaN fails each comparison below; testing it first makes its level explicit.
    if (std::isnan(ratio))
        return levelDanger();
    if (ratio < 0.3)
        return levelLow();
    if (ratio < 0.5)
        return levelNormal();
    if (ratio < 0.7)
        return levelAlert();
    if (ratio < 1.0)
        return levelSerious();
    return levelDanger();
}
