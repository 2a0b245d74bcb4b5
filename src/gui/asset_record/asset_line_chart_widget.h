#pragma once

#include "base/records/asset_snapshot.h"

#include <QChartView>
#include <QList>

class QCategoryAxis;
class QScatterSeries;
class QLineSeries;

// The line chart of an account's month-end balances: a smooth line (`monotoneCurve`) with a point
// per month, the month axis labelled at the first, middle and last month, the value axis over a
// tidy range with short money labels in one format (`beautyAxisLabels`). Hovering or pressing
// selects the month nearest to the pointer along the month axis; a dashed line marks it and a
// tooltip (month and balance) follows the pointer vertically inside the chart.
class AssetLineChartWidget : public QChartView
{
    Q_OBJECT
public:
    explicit AssetLineChartWidget(QWidget *parent = nullptr);

    // The rows, oldest first; each shows its display value.
    void setRows(const QList<AssetSnapshot> &rows);
    // The selected record, -1 for none.
    int selected() const { return selected_; }
    void selectAt(const QPointF &viewPos);
    QString tooltipText() const;
    QLineSeries *line() const { return line_; }
    QScatterSeries *points() const { return points_; }
    QCategoryAxis *monthAxis() const { return monthAxis_; }
    QCategoryAxis *valueAxis() const { return valueAxis_; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QList<AssetSnapshot> rows_;
    QLineSeries *line_;
    QScatterSeries *points_;
    QCategoryAxis *monthAxis_;
    QCategoryAxis *valueAxis_;
    int selected_ = -1;
    double pointerY_ = 0;
};
