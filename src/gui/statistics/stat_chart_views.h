#pragma once

#include "base/statistics/stat_chart_model.h"

#include <QChartView>
#include <QGraphicsItem>

#include <optional>

class QBarSet;
class QCategoryAxis;
class QGraphicsEllipseItem;
class QGraphicsLineItem;

// The dark tooltip panel of the statistics charts: white 12 px text on ARGB FF21263F, 8 inside
// left and right and 4 above and below, rounded by 4, kept inside the plot area.
class ChartTooltipItem : public QGraphicsItem
{
public:
    explicit ChartTooltipItem(QGraphicsItem *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return text_; }
    // Places the panel centred over `anchor` (a point of the chart, `gap` above it), or beside
    // it when there is no room above, moved inside `area` where it would leave it.
    void placeAt(QPointF anchor, const QRectF &area, double gap = 8);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString text_;
    QRectF rect_;
};

// The value axis of the statistics charts: labels (when `labels`) and grid lines every
// `interval` from `from` to `to`, anchored at 0; no labels for an interval of 0.
QCategoryAxis *statChartValueAxis(double from, double to, double interval, bool labels, bool border);
// The group of `count` under a point of a chart view (its x rounded), -1 outside the plot.
int statChartGroupAt(const QChartView *view, QPoint viewPoint, int count);
// The view point at group `group` and value `y`.
QPoint statChartGroupCenter(const QChartView *view, int group, double y);

// Common look of the statistics charts on `chart`: no background, legend or margins, the
// series animations of 150 ms, linear.
void applyStatChartLook(QChart *chart);

// The day, month and year bar charts: one group of rods per position of a bar model. Hovering a
// position's whole column highlights its group (darker rods, raised by the headroom) and shows
// its tooltip; leaving the plot ends the highlight. Rods have square ends.
class StatBarChartView : public QChartView
{
public:
    explicit StatBarChartView(QWidget *parent = nullptr);

    // `ratio` above 0 fixes the aspect ratio; else the configuration's, else getChartRatio.
    void setModel(
        StatChartModel model, std::optional<ChartConfigs> configs = std::nullopt, double ratio = 0);
    const StatChartModel &model() const { return model_; }

    int touchedIndex() const { return touched_; }
    // The position under a point of the view, -1 outside the plot.
    int groupAt(QPoint viewPoint) const;
    // What the view draws now, for tests: the rods' heights of a group and the tooltip text
    // (empty while nothing is touched).
    QList<double> drawnHeights(int group) const;
    QString tooltipText() const;
    // The view point at the middle of a group's column.
    QPoint groupCenter(int group) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void rebuild();
    void setTouched(int index);
    void updateRodWidth();

    StatChartModel model_;
    std::optional<ChartConfigs> configs_;
    double ratio_ = 0;
    int touched_ = -1;
    QList<QBarSet *> sets_;
    ChartTooltipItem *tooltip_ = nullptr;
};

// The day and month line charts: one line per series with its area at alpha 51 and a dot per
// point. Hovering a position marks its points with a vertical indicator and larger dots and
// shows one tooltip of all its lines.
class StatLineChartView : public QChartView
{
public:
    explicit StatLineChartView(QWidget *parent = nullptr);

    void setModel(StatChartModel model, double lineWidth);
    const StatChartModel &model() const { return model_; }
    int touchedIndex() const { return touched_; }
    int groupAt(QPoint viewPoint) const;
    QString tooltipText() const;
    QPoint groupCenter(int group) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void rebuild();
    void setTouched(int index);

    StatChartModel model_;
    double lineWidth_ = 1;
    int touched_ = -1;
    ChartTooltipItem *tooltip_ = nullptr;
    QGraphicsLineItem *indicator_ = nullptr;
    QList<QGraphicsEllipseItem *> markers_;
};
