#pragma once

#include "base/statistics/stat_display.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPieSeries;

// A doughnut pie (Qt Charts) of statistics slices with outside labels, optionally with a total
// in its centre. Kept at an aspect ratio of the window's chart ratio.
//
// The labels are drawn by the pie itself, not by the chart: each slice's leader line starts on
// the ring's outer edge at the middle of the slice, runs outwards, then turns level under the
// label, on the side the slice faces. Labels on one side are moved apart so they never overlap
// (above the centre upwards, below it downwards, lines only further out), so no line crosses the
// pie and no text covers it; they keep their whole text unless the view is too narrow for it. Their
// colour is the theme's main text colour in use.
class StatPieChart : public QWidget
{
public:
    explicit StatPieChart(QWidget *parent = nullptr);

    // Replaces the slices; `centerTitle`/`centerValue` empty: no centre text.
    void setSlices(const QList<stat_display::Slice> &slices, const QString &centerTitle = {},
        const QString &centerValue = {});
    // The ring as a share of the pie's radius.
    void setHoleSize(double hole);
    QPieSeries *series() const { return series_; }
    QString centerText() const;

    // Where the pie lies in this view: its centre and outer radius.
    QPointF pieCenter() const;
    double pieRadius() const;
    // One slice's label as drawn: its leader line (from the ring's edge to the elbow, then level
    // to its end) and its text in its box.
    struct LabelPlacement
    {
        int slice = -1;
        QString text;
        QPointF start;
        QPointF elbow;
        QPointF end;
        QRectF textRect;
    };
    QList<LabelPlacement> labelPlacements() const;
    QFont labelFont() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QChart *chart_;
    QChartView *view_;
    QPieSeries *series_;
    QWidget *labels_;
    QLabel *center_;
};
