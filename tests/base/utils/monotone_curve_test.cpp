// The chart curve: through every point, and within each span between its two values, rising,
// falling or flat as they do.

#include "base/utils/monotone_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kPerSegment = 12;

QList<QPointF> byMonth(const QList<double> &values)
{
    QList<QPointF> points;
    for (int i = 0; i < values.size(); ++i)
        points << QPointF(i, values[i]);
    return points;
}

// Checks that the curve passes through `points` and that each span keeps to its two values and
// their direction.
void expectMonotoneSpans(const QList<QPointF> &points, const QList<QPointF> &curve)
{
    ASSERT_EQ(curve.size(), (points.size() - 1) * kPerSegment + 1);
    const double slack = 1e-9;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "span " << i);
        const double from = points[i].y();
        const double to = points[i + 1].y();
        EXPECT_DOUBLE_EQ(curve[i * kPerSegment].y(), from);
        EXPECT_DOUBLE_EQ(curve[i * kPerSegment].x(), points[i].x());
        for (int step = 1; step <= kPerSegment; ++step) {
            const double previous = curve[i * kPerSegment + step - 1].y();
            const double y = curve[i * kPerSegment + step].y();
            EXPECT_GE(y, std::min(from, to) - slack) << "step " << step;
            EXPECT_LE(y, std::max(from, to) + slack) << "step " << step;
            if (to > from)
                EXPECT_GE(y, previous - slack) << "step " << step;
            else if (to < from)
                EXPECT_LE(y, previous + slack) << "step " << step;
            else
                EXPECT_NEAR(y, from, slack) << "step " << step;
        }
    }
    EXPECT_EQ(curve.last(), points.last());
}

TEST(MonotoneCurve, KeepsEachSpanBetweenItsValuesInItsDirection)
{
    const QList<QList<double>> cases {
        { 0, 0, 0, 5000, 5000, 5200 }, // flat, a jump, flat: a spline dips before the jump
        { 100, 100, 20000, 20500, 300, 300 }, // up steeply, a little more, then down to flat
        { 5, -3, 8, -1, 10 }, // a turn at every point
        { 1, 2, 3, 4, 5 }, // a straight rise
        { -800, -800, -800 }, // flat throughout
        { 7, 9 }, // one span
    };
    for (const QList<double> &values : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<double>(values.begin(), values.end())));
        const QList<QPointF> points = byMonth(values);
        expectMonotoneSpans(points, monotoneCurve(points, kPerSegment));
    }
}

TEST(MonotoneCurve, HoldsForUnevenSpansAndRandomValues)
{
    std::mt19937 random(75);
    std::uniform_real_distribution<double> value(-1e5, 1e5);
    std::uniform_real_distribution<double> gap(0.2, 3);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QList<QPointF> points;
        double x = 0;
        const int count = 2 + round % 12;
        for (int i = 0; i < count; ++i) {
            // Repeat a value now and then, as months without change do.
            const double y
                = i > 0 && round % 3 == 0 && i % 2 == 0 ? points.last().y() : value(random);
            points << QPointF(x, y);
            x += gap(random);
        }
        expectMonotoneSpans(points, monotoneCurve(points, kPerSegment));
    }
}

TEST(MonotoneCurve, StraightDataStaysStraightAndShortInputsComeBack)
{
    const QList<QPointF> line = byMonth({ 10, 20, 30, 40 });
    const QList<QPointF> curve = monotoneCurve(line, 4);
    for (const QPointF &p : curve)
        EXPECT_NEAR(p.y(), 10 + 10 * p.x(), 1e-9) << p.x();
    EXPECT_EQ(monotoneCurve({}, 4), QList<QPointF>());
    EXPECT_EQ(monotoneCurve({ QPointF(0, 3) }, 4), QList<QPointF>({ QPointF(0, 3) }));
}

} // namespace
