#pragma once

#include <QList>
#include <QPointF>

// The smooth curve of a chart's line through its points (x rising), as points to join with
// straight segments: `perSegment` points along each span from its left point, then the last
// point. The curve is a monotone cubic (Fritsch and Carlson): within each span it runs between
// the span's two values, rising where they rise, falling where they fall and flat where they are
// equal, so it never dips below or swings above both neighbours as a plain spline does between
// a steep month and a flat one. Fewer than two points come back as they are.
QList<QPointF> monotoneCurve(const QList<QPointF> &points, int perSegment);
