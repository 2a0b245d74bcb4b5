#include "base/utils/monotone_curve.h"

#include <cmath>
#include <vector>

namespace {

// The slopes of the curve at the points: the mean of the neighbouring secants where they agree
// in sign, flat at a turn and at the ends of a flat span, then shortened where they would
// overshoot (the two slopes of a span, as multiples of its secant, kept within a circle of
// radius 3).
std::vector<double> tangents(const QList<QPointF> &p)
{
    const qsizetype n = p.size();
    std::vector<double> secant(size_t(n - 1));
    for (qsizetype i = 0; i + 1 < n; ++i)
        secant[size_t(i)] = (p[i + 1].y() - p[i].y()) / (p[i + 1].x() - p[i].x());
    std::vector<double> m(static_cast<size_t>(n));
    m.front() = secant.front();
    m.back() = secant.back();
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double left = secant[size_t(i - 1)];
        const double right = secant[size_t(i)];
        m[size_t(i)] = left * right <= 0 ? 0 : (left + right) / 2;
    }
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double d = secant[size_t(i)];
        if (d == 0) {
            m[size_t(i)] = 0;
            m[size_t(i + 1)] = 0;
            continue;
        }
        const double a = m[size_t(i)] / d;
        const double b = m[size_t(i + 1)] / d;
        const double length = a * a + b * b;
        if (length > 9) {
            const double t = 3 / std::sqrt(length);
            m[size_t(i)] = t * a * d;
            m[size_t(i + 1)] = t * b * d;
        }
    }
    return m;
}

} // namespace

QList<QPointF> monotoneCurve(const QList<QPointF> &points, int perSegment)
{
    if (points.size() < 2 || perSegment < 1)
        return points;
    const std::vector<double> m = tangents(points);
    QList<QPointF> out;
    out.reserve((points.size() - 1) * perSegment + 1);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF &from = points[i];
        const QPointF &to = points[i + 1];
        const double h = to.x() - from.x();
        for (int step = 0; step < perSegment; ++step) {
            // The cubic Hermite piece of the span at t.
            const double t = double(step) / perSegment;
            const double t2 = t * t;
            const double t3 = t2 * t;
            const double h00 = 2 * t3 - 3 * t2 + 1;
            const double h10 = t3 - 2 * t2 + t;
            const double h01 = -2 * t3 + 3 * t2;
            const double h11 = t3 - t2;
            const double y = h00 * from.y() + h10 * h * m[size_t(i)] + h01 * to.y()
                + h11 * h * m[size_t(i + 1)];
            out << QPointF(from.x() + t * h, y);
        }
    }
    out << points.last();
    return out;
}
