#pragma once

#include "base/statistics/stat_chart_model.h"

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>
#include <utility>

class QAbstractAxis;
class QAbstractSeries;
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
QCategoryAxis *statChartValueAxis(
    double from, double to, double interval, bool labels, bool border);
// The group of `count` under a point of a chart view (its x rounded), -1 outside the plot.
int statChartGroupAt(const QChartView *view, QPoint viewPoint, int count);
// The view point at group `group` and value `y`.
QPoint statChartGroupCenter(const QChartView *view, int group, double y);

// How long the statistics charts' series grow when shown, linear.
constexpr int kStatChartGrowthMs = 150;
// Common look of the statistics charts on `chart`: no background, legend or margins, the
// series growing for `growthMs` (none for 0).
void applyStatChartLook(QChart *chart, int growthMs = kStatChartGrowthMs);
// The colour with its opacity multiplied by `opacity`, and the font of `pixelSize`, that the
// statistics charts draw their axes and labels with.
QColor statChartAlpha(QColor color, double opacity);
QFont statChartFont(int pixelSize);
// A set of bars named `name` in the colour of `billType`, darker where selected, without
// borders.
QBarSet *statChartBarSet(const QString &name, int billType);

// The labels of a bottom axis (a category axis over positions 0..count-1, each label on its
// position) fitted to the width of its plot. The axis draws a label only while it starts inside
// the plot, and the plot may reach the view's edges, so the first label went missing and the
// last one was cut at narrow widths: the range leaves room on both sides (the same on either)
// for the first and the last label's halves beyond their positions, and where the labels would
// come closer than 4 px to each other, only every second, third ... of them is shown, counted
// from the first. At widths where everything fits, nothing changes.
class StatBottomLabelFit
{
public:
    // Starts over with `axis` showing `labels` (an empty one: none at that position) over
    // `count` positions: every label shown, no room at the sides.
    void reset(QCategoryAxis *axis, const QStringList &labels, qsizetype count);
    // Fits the labels and the room to a plot `plotWidth` wide, changing the axis where they
    // change.
    void fit(double plotWidth);

    // The columns added to the range on either side.
    double sideRoom() const { return room_; }
    // The labels the axis shows now, at their positions.
    const QList<std::pair<int, QString>> &shown() const { return shown_; }

private:
    QCategoryAxis *axis_ = nullptr;
    QStringList labels_;
    qsizetype count_ = 0;
    double room_ = 0;
    QList<std::pair<int, QString>> shown_;
};

// The labels of a row of positions (their boxes, left to right, in one coordinate system; an empty
// box: no label there) fitted to `bounds` as the bottom labels are fitted to the plot: each moved
// sideways inside `bounds` (left out when wider than it, or above or below it), and where two
// shown would come closer than 4 px, only every second, third ... of the labels is shown. The
// positions of `kept` (most wanted first: the highest bar, then the last) stay shown whatever the
// width, each unless it would run into one before it in `kept`; the count runs from the first of
// them (from the first label without `kept`), and a counted label that would run into a kept one
// is left out. Gives the boxes to draw, one per position (an empty box: not shown).
QList<QRectF> statFitRowLabels(
    QList<QRectF> boxes, const QRectF &bounds, const QList<qsizetype> &kept = {});

// A chart view that follows the pointer: moving over the plot touches the group under it
// (`groupAt`), leaving the view or its viewport ends the touch (-1); what a touch shows is the
// subclass's `setTouched`. Antialiased, without a frame.
class StatHoverChartView : public QChartView
{
public:
    int touchedIndex() const { return touched_; }
    // The group under a point of the view, -1 outside the plot.
    virtual int groupAt(QPoint viewPoint) const = 0;
    // The tooltip shown now, empty while nothing is touched.
    QString tooltipText() const;
    // How long the series of the charts built from now on grow (0: drawn whole at once).
    void setGrowthMs(int ms) { growthMs_ = ms; }
    int growthMs() const { return growthMs_; }

    // After `fitToWidth`: the height follows the width, and the size hint is 400 wide.
    bool hasHeightForWidth() const override { return fitsWidth_; }
    QSize sizeHint() const override;

    // What the bottom axis shows now, for tests: the labels' texts at their positions.
    QList<std::pair<int, QString>> shownBottomLabels() const { return bottomFit_.shown(); }

protected:
    explicit StatHoverChartView(QWidget *parent = nullptr);

    // Shows group `index` as touched (-1: none); called only when it changes, or to redo it.
    virtual void setTouched(int index) = 0;
    // No background of its own, and a height that follows the width (`heightForWidth`).
    void fitToWidth();
    // Shows `chart` in place of the current one, which is deleted, and touches again the group
    // that was touched, so the new chart shows it too.
    void replaceChart(QChart *chart);
    // The tooltip panel: hidden while no group is touched, else showing `text()` over the point
    // of the touched group at value `top()`.
    void updateTooltip(const std::function<QString()> &text, const std::function<double()> &top);
    // Puts `x` under and `y` left of the plot of `chart`, both on `series`, adds the tooltip panel
    // and shows the chart (`replaceChart`); `onPlotArea` runs on every change of the plot area.
    void showChart(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y,
        std::function<void()> onPlotArea);
    // Makes `axis` of `chart` (over `count` positions with `labels`) fit its labels to the plot
    // (`StatBottomLabelFit`), again at every change of the plot area, before what is connected
    // to that change after this call.
    void fitBottomLabels(
        QChart *chart, QCategoryAxis *axis, const QStringList &labels, qsizetype count);
    // The columns the bottom axis's range adds on either side.
    double bottomSideRoom() const { return bottomFit_.sideRoom(); }

    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    int touched_ = -1;
    ChartTooltipItem *tooltip_ = nullptr;
    int growthMs_ = kStatChartGrowthMs;

private:
    bool fitsWidth_ = false;
    StatBottomLabelFit bottomFit_;
};

// The day, month and year bar charts: one group of rods per position of a bar model. Hovering a
// position's whole column highlights its group (darker rods, raised by the headroom) and shows
// its tooltip; leaving the plot ends the highlight. Rods have square ends. The bottom labels fit
// the view at any width (`StatBottomLabelFit`).
class StatBarChartView : public StatHoverChartView
{
public:
    explicit StatBarChartView(QWidget *parent = nullptr);

    // `ratio` above 0 fixes the aspect ratio; else the configuration's, else getChartRatio.
    void setModel(
        StatChartModel model, std::optional<ChartConfigs> configs = std::nullopt, double ratio = 0);
    const StatChartModel &model() const { return model_; }

    int groupAt(QPoint viewPoint) const override;
    // What the view draws now, for tests: the rods' heights of a group.
    QList<double> drawnHeights(int group) const;
    // The view point at the middle of a group's column.
    QPoint groupCenter(int group) const;

    int heightForWidth(int width) const override;

protected:
    void setTouched(int index) override;

private:
    void rebuild();
    void updateRodWidth();

    StatChartModel model_;
    std::optional<ChartConfigs> configs_;
    double ratio_ = 0;
    QList<QBarSet *> sets_;
};

// The day and month line charts: one line per series with its area at alpha 51 and a dot per
// point. Hovering a position marks its points with a vertical indicator and larger dots and
// shows one tooltip of all its lines. The bottom labels fit the view at any width
// (`StatBottomLabelFit`).
class StatLineChartView : public StatHoverChartView
{
public:
    explicit StatLineChartView(QWidget *parent = nullptr);

    void setModel(StatChartModel model, double lineWidth);
    const StatChartModel &model() const { return model_; }
    int groupAt(QPoint viewPoint) const override;
    QPoint groupCenter(int group) const;

    int heightForWidth(int width) const override;

protected:
    void setTouched(int index) override;

private:
    void rebuild();

    StatChartModel model_;
    double lineWidth_ = 1;
    QGraphicsLineItem *indicator_ = nullptr;
    QList<QGraphicsEllipseItem *> markers_;
};
