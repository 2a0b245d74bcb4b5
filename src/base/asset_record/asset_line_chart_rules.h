#pragma once

#include <QPair>
#include <QString>

// What the asset line chart is given, apart from its data: which months carry a tick label, how
// big the points are, and the tidy range of the value axis.
namespace asset_line_chart {

// Labels only the first, the last and, for an even count, the record at count / 2 - 1.
bool isLabelled(int index, int count);
// The points' size by the number of records: 5 below 30, 4 below 50, 3 from 50 on; the line is a
// third as wide.
double pointSize(int count);
inline double lineWidth(int count)
{
    return pointSize(count) / 3;
}
// The range [min, max] rounded out to a step of 1, 2 or 5 times a power of ten that gives about
// `ticks` intervals; a flat range is widened around its value. `step` receives the step.
QPair<double, double> niceRange(double min, double max, int ticks, double *step = nullptr);
// "2024/03": the local year and two-digit month of a time in seconds.
QString monthText(qint64 timeInSec);

} // namespace asset_line_chart
