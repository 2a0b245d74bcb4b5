#pragma once

#include "base/statistics/stat_display.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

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
// pie and no text covers it. They keep their whole text: on a narrow view the ring shrinks (to
// 0.36 of the plot area at the least) to give them the room, and only a view too narrow even
// then cuts them. Their colour is the theme's main text colour in use.
class StatPieChart : public QWidget
{
public:
    explicit StatPieChart(QWidget *parent = nullptr);

    // Replaces the slices; `centerTitle`/`centerValue` empty: no centre text.
    void setSlices(const QList<stat_display::Slice> &slices, const QString &centerTitle = {},
        const QString &centerValue = {});
    // The hole as a share of the plot area while the ring has its full size (0.62); a ring made
    // smaller for its labels keeps the hole's share of it.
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

    // Whether the labels would all be whole, the ring no smaller than its floor, were the view
    // this wide (and as high as it then makes itself): a holder chooses its layout by this.
    bool labelsWholeAtWidth(int width) const;
    int heightAtWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double radiusFor(double pieSize) const;
    QList<LabelPlacement> placementsFor(double pieSize) const;
    QList<LabelPlacement> placementsIn(QPointF centre, double radius, QSizeF view) const;
    // The plot area the chart would have in a view of that size, in this view's coordinates.
    QRectF plotAreaIn(QSizeF view) const;
    // The largest ring (0.62 down to 0.36 of the plot area) beside which every label is whole in
    // a view of that size; none when even the smallest leaves some cut.
    std::optional<double> fittingSize(QSizeF view) const;
    // Sets the largest ring beside which every label is whole: `scheduleFit` once the geometry
    // has settled (a single pending call for a burst of changes).
    void scheduleFit();
    void fitPie();

    QChart *chart_;
    QChartView *view_;
    QPieSeries *series_;
    QWidget *labels_;
    QLabel *center_;
    double holeShare_ = 0.55 / 0.62; // the hole's share of the ring's size
    bool fitPending_ = false;
};
