#pragma once

#include "base/asset_record/asset_trend_data_loader.h"

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

// What the asset trend chart plots: one point per month sheet, oldest on the left, of the
// chosen series (1 total assets, 2 net assets, 3 total liabilities as stored, normally below 0).
namespace asset_trend_chart {

constexpr int kSeriesAsset = 1;
constexpr int kSeriesNet = 2;
constexpr int kSeriesLiability = 3;
constexpr double kLineWidth = 1.8;
constexpr double kPointSize = 6;

struct Point
{
    qint64 timeInSec = 0;
    QString label; // "2024/03"
    double value = 0;
};

// The value of a sheet in `series`; 0 for an unknown series.
double seriesValue(int series, const BalanceSheet &sheet);
// The value axis title: "Assets", "Net Assets", "Liabilities"; empty for an unknown series.
QString seriesName(int series);
// Blue, orange for the liabilities.
QColor seriesColor(int series);

// The points of `sheets` (newest first, as the page lists them), oldest first.
QList<Point> points(int series, const QList<BalanceSheetPtr> &sheets);

// Whether the month at `index` of `count` carries a label: the first, the last, and the one at
// count / 2 - 1 (only for an even count).
bool hasTickLabel(int index, int count);

// A value range around [min, max] on steps of 1, 2 or 5 times a power of ten, about `ticks`
// steps wide: (low, high, step). A flat or empty range still gets one step above and below.
struct NiceRange
{
    double low = 0;
    double high = 1;
    double step = 1;
};
NiceRange niceRange(double min, double max, int ticks = 4);

// The index of the point nearest to `x` along the month axis (points at 0, 1, ...); -1 without
// points.
int nearestIndex(double x, int count);

} // namespace asset_trend_chart
