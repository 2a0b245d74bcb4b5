/*
 * Pure functions that decide the look of the line chart from record counts and values: tick
 * labels, point size, axis range and month text. They share no state and can be called in any
 * order.
 */
#include "base/asset_record/asset_line_chart_rules.h"

#include "base/utils/local_zone.h"

#include <QDate>

#include <cmath>

namespace asset_line_chart {

bool isLabelled(int index, int count)
{
    if (index == 0 || index == count - 1)
        return true;
    // Of 12 records, indexes 0, 5 and 11 are labelled; of 13, only 0 and 12.
    return count % 2 == 0 && index == count / 2 - 1;
}

double pointSize(int count)
{
    if (count < 30)
        return 5;
    if (count < 50)
        return 4;
    return 3;
}

QPair<double, double> niceRange(double min, double max, int ticks, double *step)
{
    if (min > max)
        std::swap(min, max);
    // A flat range would make raw 0 and its logarithm infinite. A flat 50 becomes 45 to 55, a flat
    // 0 becomes -1 to 1.
    if (max - min < 1e-9) {
        const double pad = std::abs(min) > 1 ? std::abs(min) * 0.1 : 1;
        min -= pad;
        max += pad;
    }
    // Range 3 to 95 with 5 ticks: raw is 18.4, power 10, so the step is 20 and the result 0 to
    // 100. A raw of 70 exceeds 5 * 10 and keeps the preset step of 100.
    const double raw = (max - min) / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double nice = 10 * power;
    for (const double m : { 1.0, 2.0, 5.0 }) {
        if (raw <= m * power) {
            nice = m * power;
            break;
        }
    }
    if (step)
        *step = nice;
    return { std::floor(min / nice) * nice, std::ceil(max / nice) * nice };
}

QString monthText(qint64 timeInSec)
{
    const QDate day = localDate(timeInSec);
    return QStringLiteral("%1/%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
}

} // namespace asset_line_chart
