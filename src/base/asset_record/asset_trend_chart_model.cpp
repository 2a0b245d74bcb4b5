/*
 * Turns month sheets into what the chart draws: values, names and colours for a series, points in
 * time order, and the axis helpers for labels, steps and hit testing. The functions are free of
 * shared state and can be called in any order.
 */
#include "base/asset_record/asset_trend_chart_model.h"

#include "base/intl/s.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace asset_trend_chart {

double seriesValue(int series, const BalanceSheet &sheet)
{
    switch (series) {
    case kSeriesAsset:
        return sheet.totalAsset;
    case kSeriesNet:
        return sheet.getTotalBalance();
    case kSeriesLiability:
        return sheet.totalLiability;
    default:
        return 0;
    }
}

QString seriesName(int series)
{
    switch (series) {
    case kSeriesAsset:
        return S::current().balance_sheet_asset();
    case kSeriesNet:
        return S::current().balance_sheet_balance();
    case kSeriesLiability:
        return S::current().balance_sheet_liability();
    default:
        return QString();
    }
}

QColor seriesColor(int series)
{
    return series == kSeriesLiability ? QColor(0xFC, 0xAD, 0x52) : QColor(0x37, 0x92, 0xFA);
}

QList<Point> points(int series, const QList<BalanceSheetPtr> &sheets)
{
    QList<Point> out;
    out.reserve(sheets.size());
    // Walking backwards turns the newest-first list into points from left to right.
    for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
        const QDate day = QDateTime::fromSecsSinceEpoch((*it)->timeInSec).date();
        out.append({ (*it)->timeInSec,
            QStringLiteral("%1/%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')),
            seriesValue(series, **it) });
    }
    return out;
}

bool hasTickLabel(int index, int count)
{
    if (index < 0 || index >= count)
        return false;
    // With 12 months the middle label is at index 5; with 7 the comparison is against 2.5, which
    // no index equals.
    return index == 0 || index == count - 1 || double(index) == count / 2.0 - 1;
}

NiceRange niceRange(double min, double max, int ticks)
{
    if (min > max)
        std::swap(min, max);
    // At least one tick, so the division below cannot be by zero.
    ticks = std::max(ticks, 1);
    double span = max - min;
    if (span <= 0) // one value: a step of its own order around it
        span = min == 0 ? 1.0 : std::abs(min);
    // For 0 to 870 in 4 ticks, raw is 217.5, power 100 and fraction 2.175, so the step is 500 and
    // the range 0 to 1000. A fraction above 5 keeps the initial step of ten times the power.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    double step = power * 10;
    for (const double nice : { 1.0, 2.0, 5.0 }) {
        if (fraction <= nice) {
            step = nice * power;
            break;
        }
    }
    double low = std::floor(min / step) * step;
    double high = std::ceil(max / step) * step;
    // Reached when both ends fall on the same tick: a flat 400 has step 100 and becomes 300 to
    // 500.
    if (high - low < step) { // a flat line sits between two ticks
        low -= step;
        high += step;
    }
    return { low, high, step };
}

int nearestIndex(double x, int count)
{
    // Needed before the clamp, whose upper bound would otherwise lie below its lower one.
    if (count <= 0)
        return -1;
    return int(std::clamp(std::lround(x), 0L, long(count - 1)));
}

} // namespace asset_trend_chart
