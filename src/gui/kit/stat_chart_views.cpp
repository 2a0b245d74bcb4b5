/*
 * Draws bar and line charts with Qt Charts from a `StatChartModel` and shows a tooltip for the
 * group under the pointer. A new model builds a whole new `QChart`; a hover only alters the shown
 * one, as `groupAt` turns the pointer into an index and `setTouched` applies it. The shared base
 * view swaps charts, places the bar tooltip and thins the bottom labels whenever the plot area
 * changes. Groups stand at the whole x values 0, 1, 2 and so on, which the mapping between pixels
 * and groups relies on.
 */
#include "gui/kit/stat_chart_views.h"

#include "gui/kit/decoration.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTooltipBackground = QColor::fromRgba(0xFF21263F);

// The bottom axis: positions 0..n-1 with the model's labels placed at their positions.
QCategoryAxis *statChartBottomAxis(const StatChartModel &model, bool border)
{
    const ThemeData &theme = AppTheme::current();
    auto *axis = new QCategoryAxis;
    // A label stands at the value it was appended with, not in the middle of the span that ends
    // there.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a column is left outside the first and last positions: five of them give -0.5 to 4.5.
    // With no positions the range is -0.5 to 0.5, so it keeps a width.
    axis->setRange(-0.5, std::max<double>(0.5, double(model.positions.size()) - 0.5));
    axis->setStartValue(-0.5);
    for (int i = 0; i < model.bottomLabels.size(); ++i) {
        if (!model.bottomLabels.at(i).isEmpty())
            axis->append(model.bottomLabels.at(i), i);
    }
    axis->setLabelsVisible(!model.bottomLabels.isEmpty());
    axis->setLabelsFont(statChartFont(12));
    axis->setLabelsColor(theme.hintColor);
    axis->setGridLineVisible(false);
    axis->setLineVisible(border);
    axis->setLinePen(QPen(statChartAlpha(theme.hintColor, 0.6), 0.4));
    axis->setTruncateLabels(false);
    return axis;
}

// Gives the axes of `chart` the colours of the theme in use, as `statChartBottomAxis` and
// `statChartValueAxis` give them: a theme change recolours the shown chart without building it
// again (which would grow its series anew).
void recolourStatChartAxes(QChart *chart)
{
    if (!chart)
        return;
    const QColor hint = AppTheme::current().hintColor;
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(hint);
        // The pen is read, recoloured and set again, which keeps its width.
        QPen line = axis->linePen();
        line.setColor(statChartAlpha(hint, 0.6));
        axis->setLinePen(line);
        QPen grid = axis->gridLinePen();
        grid.setColor(statChartAlpha(hint, 0.4));
        axis->setGridLinePen(grid);
    }
}

double statChartRatio(const QWidget *view, double ratio)
{
    // A ratio of 0 or less means that none was chosen.
    return ratio > 0 ? ratio : getChartRatio(view);
}

} // namespace

QColor statChartAlpha(QColor color, double opacity)
{
    // Scales the alpha the colour already has instead of replacing it: 0.5 with an opacity of 0.6
    // gives 0.3.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont statChartFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

QBarSet *statChartBarSet(const QString &name, int billType)
{
    auto *set = new QBarSet(name);
    set->setColor(getBillColor(billType, false));
    set->setBorderColor(Qt::transparent);
    // The touched group is highlighted by selecting its bar, so the second colour is stored in the
    // set from the start.
    set->setSelectedColor(getBillColor(billType, true));
    return set;
}

// The value axis: labels and grid lines every interval, anchored at 0; no labels for an
// interval of 0.
QCategoryAxis *statChartValueAxis(double from, double to, double interval, bool labels, bool border)
{
    const ThemeData &theme = AppTheme::current();
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // An empty or reversed range becomes one unit wide: 5 to 5 turns into 5 to 6.
    if (!(to > from))
        to = from + 1;
    axis->setRange(from, to);
    axis->setStartValue(from);
    for (const auto &[value, text] : leftAxisLabels(from, to, interval)) {
        // A category axis drops a label it already has (and its grid line): tiny ranges can
        // round two values to one text, so repeats get invisible zero-width spaces.
        QString label = text.isEmpty() ? QStringLiteral(" ") : text;
        // Repeats until the text is new: three values that all read 0 get none, one and two added
        // characters, and so keep three grid lines.
        while (axis->categoriesLabels().contains(label))
            label += QChar(0x200B);
        axis->append(label, value);
    }
    axis->setLabelsVisible(labels);
    axis->setLabelsFont(statChartFont(10));
    axis->setLabelsColor(theme.hintColor);
    axis->setGridLineVisible(interval > 0);
    axis->setGridLinePen(QPen(statChartAlpha(theme.hintColor, 0.4), 0.4));
    axis->setLineVisible(border);
    axis->setLinePen(QPen(statChartAlpha(theme.hintColor, 0.6), 0.4));
    axis->setTruncateLabels(false);
    return axis;
}

// Goes from view to scene to chart to axis value and rounds to the nearest group, so a group
// answers for half a column on either side: 1.4 gives 1 and 1.6 gives 2. Points outside the plot,
// and those in the side room beyond the outer groups, give -1.
int statChartGroupAt(const QChartView *view, QPoint viewPoint, int count)
{
    QChart *chart = view->chart();
    if (!chart || count == 0)
        return -1;
    const QPointF inChart = chart->mapFromScene(view->mapToScene(viewPoint));
    if (!chart->plotArea().contains(inChart))
        return -1;
    const QPointF value = chart->mapToValue(inChart);
    const int index = int(std::lround(value.x()));
    return index >= 0 && index < count ? index : -1;
}

// The reverse of `statChartGroupAt`: a group and a value become a point in the view. The group is
// not checked against the model.
QPoint statChartGroupCenter(const QChartView *view, int group, double y)
{
    QChart *chart = view->chart();
    const QPointF inChart = chart->mapToPosition(QPointF(group, y));
    return view->mapFromScene(chart->mapToScene(inChart));
}

ChartTooltipItem::ChartTooltipItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    // Above the line chart's markers at 50 and its indicator at 49. With no accepted buttons, a
    // press goes on to what lies under the panel.
    setZValue(100);
    setAcceptedMouseButtons(Qt::NoButton);
    setVisible(false);
}

void ChartTooltipItem::setText(const QString &text)
{
    // The scene must hear of the change while `boundingRect` still gives the old rectangle, or it
    // may leave traces of the old panel.
    prepareGeometryChange();
    text_ = text;
    const QFontMetricsF metrics(statChartFont(12));
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, text_);
    // The padding is 8 at each side and 4 above and below, which `paint` takes off again: a text
    // of 60 by 15 gets a panel of 76 by 23. An empty text hides the panel.
    rect_ = QRectF(0, 0, bounds.width() + 16, bounds.height() + 8);
    setVisible(!text_.isEmpty());
}

// Needs the size from `setText`, so the text is set first. For a panel of 76 by 23, an anchor at
// (100, 20), a gap of 12 and an area from 0 to 180, the top would be -15, so the panel goes beside
// the anchor. At x = 112 it would end at 188, past the right edge, so it moves to the left side,
// at x = 12.
void ChartTooltipItem::placeAt(QPointF anchor, const QRectF &area, double gap)
{
    double x = anchor.x() - rect_.width() / 2;
    double y = anchor.y() - gap - rect_.height();
    if (y < area.top()) {
        // No room above the touched item: beside it, so the panel never hides it.
        x = anchor.x() + gap;
        if (x + rect_.width() > area.right())
            x = anchor.x() - gap - rect_.width();
        y = anchor.y() - rect_.height() / 2;
    }
    // The inner maximum keeps the upper bound from falling below the lower one, which `std::clamp`
    // does not allow; a panel wider than the area starts at its left edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - rect_.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - rect_.height()));
    setPos(x, y);
}

QRectF ChartTooltipItem::boundingRect() const
{
    return rect_;
}

void ChartTooltipItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kTooltipBackground);
    painter->drawRoundedRect(rect_, 4, 4);
    painter->setPen(Qt::white);
    painter->setFont(statChartFont(12));
    painter->drawText(rect_.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop, text_);
}

void applyStatChartLook(QChart *chart, int growthMs)
{
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 4, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    // A growth time of 0 or less turns the animation off; the duration set next then has no
    // effect.
    chart->setAnimationOptions(growthMs > 0 ? QChart::SeriesAnimations : QChart::NoAnimation);
    chart->setAnimationDuration(growthMs > 0 ? growthMs : kStatChartGrowthMs);
    chart->setAnimationEasingCurve(QEasingCurve(QEasingCurve::Linear));
}

// Works in three passes: boxes that cannot fit are dropped and the others pulled inside the
// bounds, then anchors are chosen from `kept`, then the rest is thinned at an even step. The
// result is as long as the input, with an empty rectangle for a label left out, so the indexes
// still match the caller's.
QList<QRectF> statFitRowLabels(
    QList<QRectF> boxes, const QRectF &bounds, const QList<qsizetype> &kept)
{
    QList<qsizetype> labelled;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QRectF &box = boxes[i];
        if (box.isEmpty())
            continue;
        // Labels are moved sideways only, so one that is too tall or too high cannot be rescued.
        // Dropping the too wide ones also keeps the clamp below in order.
        if (box.width() > bounds.width() || box.top() < bounds.top()
            || box.bottom() > bounds.bottom()) {
            box = QRectF();
            continue;
        }
        box.moveLeft(std::clamp(box.left(), bounds.left(), bounds.right() - box.width()));
        labelled.append(i);
    }
    // Two labels at least 4 px apart: 2 px around each.
    const auto clash = [&](qsizetype a, qsizetype b) {
        // A box that ends at 50 clashes with one that starts at 53 but not with one that starts at
        // 54, since rectangles that merely touch do not intersect.
        return boxes.at(a).adjusted(-2, 0, 2, 0).intersects(boxes.at(b).adjusted(-2, 0, 2, 0));
    };
    const auto apart = [&](qsizetype a, const QList<qsizetype> &others) {
        return std::ranges::none_of(others, [&](qsizetype b) { return clash(a, b); });
    };
    // The kept positions that have a label, each apart from the ones before it.
    QList<qsizetype> anchors;
    for (const qsizetype i : kept) {
        if (i >= 0 && i < boxes.size() && !boxes.at(i).isEmpty() && !anchors.contains(i)
            && apart(i, anchors))
            anchors.append(i);
    }
    // Counted among the labelled boxes, not among all of them, as the steps below are. Anchors
    // have a box that is not empty, so the search finds the first one.
    const qsizetype origin
        = anchors.isEmpty() ? 0 : std::ranges::find(labelled, anchors.first()) - labelled.begin();
    // Every step-th label from the origin, kept ones first; the smallest step whose labels stand
    // apart from one another. The largest step leaves the anchors alone, which stand apart.
    QList<qsizetype> shown;
    // With six labels and the first anchor at place 2, step 2 tries places 0, 2 and 4, then step 3
    // tries 2 and 5.
    for (qsizetype step = 1; step <= std::max<qsizetype>(1, labelled.size()); ++step) {
        shown = anchors;
        bool fits = true;
        for (qsizetype k = 0; k < labelled.size() && fits; ++k) {
            const qsizetype i = labelled.at(k);
            if ((k - origin) % step != 0 || anchors.contains(i))
                continue;
            // A label too close to an anchor is merely left out; only a clash with another label
            // of the same step makes the step fail.
            if (!apart(i, anchors))
                continue;
            fits = apart(i, shown);
            shown.append(i);
        }
        if (fits)
            break;
    }
    for (const qsizetype i : labelled) {
        if (!shown.contains(i))
            boxes[i] = QRectF();
    }
    return boxes;
}

// Starts over for a new axis. `shown_` is set to the labels that are not empty, as
// `statChartBottomAxis` put them on the axis, so the first `fit` compares with what is really
// there.
void StatBottomLabelFit::reset(QCategoryAxis *axis, const QStringList &labels, qsizetype count)
{
    axis_ = axis;
    labels_ = labels;
    count_ = count;
    room_ = 0;
    shown_.clear();
    for (int i = 0; i < labels_.size(); ++i) {
        if (!labels_.at(i).isEmpty())
            shown_.append({ i, labels_.at(i) });
    }
}

void StatBottomLabelFit::fit(double plotWidth)
{
    if (!axis_ || count_ == 0)
        return;
    QList<int> labelled;
    double widest = 0;
    const QFontMetricsF metrics(axis_->labelsFont());
    for (int i = 0; i < labels_.size() && i < count_; ++i) {
        if (labels_.at(i).isEmpty())
            continue;
        labelled.append(i);
        widest = std::max(widest, metrics.horizontalAdvance(labels_.at(i)));
    }
    const double plot = plotWidth;
    const double half = widest / 2 + 1; // a pixel for the rounding of the text's place
    // A plot no wider than the widest label leaves the axis as it is. Past this test the divisor
    // in `roomFor` is above 1.
    if (labelled.isEmpty() || plot <= 2 * half + 1)
        return;
    const double n = double(count_);
    // The range is widened by `room` columns on either side, so that the first and the last
    // label's halves fit between their positions and the plot's edges. The label of position i
    // stands (i + 0.5 + room) columns of plot / (n + 2 room) from the left.
    const auto roomFor = [&](int first, int last) {
        double room = 0;
        // Solves (columns + room) * plot / (n + 2 room) >= half for the room. With 10 positions, a
        // plot of 200 and a half of 21, the first label has 0.5 columns and needs (210 - 100) /
        // 158, about 0.7.
        for (const double columns : { first + 0.5, n - last - 0.5 })
            room = std::max(room, (half * n - columns * plot) / (plot - 2 * half));
        return room;
    };
    double room = roomFor(labelled.first(), labelled.last());
    // Labels at least 4 px apart: every `step`-th of them.
    int gap = int(count_);
    // The smallest distance between labelled positions counts, as the tightest pair decides:
    // labels at 0, 5 and 10 give 5.
    for (int k = 1; k < labelled.size(); ++k)
        gap = std::min(gap, labelled.at(k) - labelled.at(k - 1));
    const double column = plot / (n + 2 * room);
    // In the same example the widest label is 40 and a column about 17.6: 44 / 17.6 rounds up to
    // 3, so positions 0, 3, 6 and 9 keep their labels.
    const int step
        = labelled.size() > 1 ? std::max(1, int(std::ceil((widest + 4) / (gap * column)))) : 1;
    QList<std::pair<int, QString>> shown;
    for (int k = 0; k < labelled.size(); k += step)
        shown.append({ labelled.at(k), labels_.at(labelled.at(k)) });
    // Fewer labels may need less room on the right, which only widens the columns.
    room = roomFor(shown.first().first, shown.last().first);

    // Changing the axis can change the plot area and lead back here. Labels and room are stored
    // before the axis is touched, and equal ones are left alone, which lets the exchange come to
    // rest.
    if (shown != shown_) {
        shown_ = shown;
        for (const QString &label : axis_->categoriesLabels())
            axis_->remove(label);
        for (const auto &[position, label] : shown)
            axis_->append(label, position);
    }
    if (std::abs(room - room_) > 1e-6) {
        room_ = room;
        // The start value moves with the lower end of the range. A room of 0.7 for ten positions
        // gives -1.2 to 10.2.
        axis_->setStartValue(-0.5 - room);
        axis_->setRange(-0.5 - room, n - 0.5 + room);
    }
}

StatHoverChartView::StatHoverChartView(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events would come only while a button is held, and hovering would
    // show nothing.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    connect(&AppTheme::instance(), &AppTheme::changed, this,
        [this] { recolourStatChartAxes(chart()); });
}

// Makes the height follow the width: the flag sends `sizeHint` and `resizeEvent` to
// `heightForWidth`, and the size policy tells the layout to ask it too. A view that does not call
// this keeps the sizing of `QChartView`.
void StatHoverChartView::fitToWidth()
{
    fitsWidth_ = true;
    setStyleSheet(QStringLiteral("background: transparent"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// After `fitToWidth` the height for the width is also the least height the view takes: a layout
// squeezed for a moment (a scroll area's content laid out at its old height before the area
// grows it to new content) shrank the chart and grew it back, each change laying the chart out
// again and starting its series' animation anew.
void StatHoverChartView::resizeEvent(QResizeEvent *event)
{
    // A change of height alone is passed over, since the minimum is worked out from the width.
    if (fitsWidth_ && event->size().width() != event->oldSize().width())
        setMinimumHeight(heightForWidth(event->size().width()));
    QChartView::resizeEvent(event);
}

QSize StatHoverChartView::sizeHint() const
{
    return fitsWidth_ ? QSize(400, heightForWidth(400)) : QChartView::sizeHint();
}

// Text and top come as functions because they are meaningful only for a touched group; they are
// not called when there is none.
void StatHoverChartView::updateTooltip(
    const std::function<QString()> &text, const std::function<double()> &top)
{
    if (!tooltip_)
        return;
    if (touched_ < 0) {
        tooltip_->setText(QString());
        return;
    }
    // The text comes before the place, which depends on the panel's new size.
    tooltip_->setText(text());
    QChart *chart = this->chart();
    tooltip_->placeAt(chart->mapToPosition(QPointF(touched_, top())), chart->plotArea());
}

QString StatHoverChartView::tooltipText() const
{
    return tooltip_ && tooltip_->isVisible() ? tooltip_->text() : QString();
}

// `setChart` gives the old chart back to the caller, so it is deleted here. The touched index is
// then reset and set again, because `setTouched` returns early for an unchanged index and the new
// chart would show no highlight.
void StatHoverChartView::replaceChart(QChart *chart)
{
    QChart *old = this->chart();
    setChart(chart);
    delete old;
    const int touched = touched_;
    touched_ = -1;
    setTouched(touched);
}

// The series must already be in `chart`, as an axis can be attached only to a series of the same
// chart. `onPlotArea` is connected with the chart as its context, so the connection ends with it.
void StatHoverChartView::showChart(QChart *chart, QAbstractSeries *series, QAbstractAxis *x,
    QAbstractAxis *y, std::function<void()> onPlotArea)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // Points to the new chart's item before `replaceChart` deletes the old chart and its tooltip
    // and fills in the new one.
    tooltip_ = new ChartTooltipItem(chart);
    QObject::connect(chart, &QChart::plotAreaChanged, chart, std::move(onPlotArea));
    replaceChart(chart);
}

void StatHoverChartView::fitBottomLabels(
    QChart *chart, QCategoryAxis *axis, const QStringList &labels, qsizetype count)
{
    bottomFit_.reset(axis, labels, count);
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [this, chart](const QRectF &plot) {
        // `bottomFit_` holds the state of one axis only, so a chart that is not the one shown must
        // not drive it.
        if (this->chart() == chart)
            bottomFit_.fit(plot.width());
    });
}

void StatHoverChartView::mouseMoveEvent(QMouseEvent *event)
{
    setTouched(groupAt(event->position().toPoint()));
    QChartView::mouseMoveEvent(event);
}

void StatHoverChartView::leaveEvent(QEvent *event)
{
    setTouched(-1);
    QChartView::leaveEvent(event);
}

bool StatHoverChartView::viewportEvent(QEvent *event)
{
    // The pointer leaves through the viewport, which the scroll area does not forward.
    if (event->type() == QEvent::Leave)
        setTouched(-1);
    return QChartView::viewportEvent(event);
}

StatBarChartView::StatBarChartView(QWidget *parent)
    : StatHoverChartView(parent)
{
    fitToWidth();
}

void StatBarChartView::setModel(
    StatChartModel model, std::optional<ChartConfigs> configs, double ratio)
{
    model_ = std::move(model);
    configs_ = configs;
    // An explicit ratio wins over the configuration's; 0 leaves the choice to `heightForWidth`.
    ratio_ = ratio > 0 ? ratio : configs ? configs->aspectRatio : 0;
    // The hovered group survives a new model if it still exists: index 4 is dropped when only four
    // positions remain. This comes before the rebuild, which applies the index again.
    if (touched_ >= model_.positions.size())
        touched_ = -1;
    rebuild();
    updateGeometry();
}

void StatBarChartView::rebuild()
{
    auto *chart = new QChart;
    applyStatChartLook(chart, growthMs_);
    auto *bars = new QBarSeries;
    // The old sets belong to the chart that is about to be replaced.
    sets_.clear();
    for (int j = 0; j < model_.seriesCount(); ++j) {
        QBarSet *set = statChartBarSet(QString::number(j), model_.seriesBillTypes.at(j));
        for (int i = 0; i < model_.positions.size(); ++i)
            set->append(model_.values.at(i).value(j));
        bars->append(set);
        sets_.append(set);
    }
    chart->addSeries(bars);
    // A configuration hides the value labels and the axis line; the scale and the grid lines stay.
    const bool leftAxis = !configs_;
    QCategoryAxis *x = statChartBottomAxis(model_, true);
    QCategoryAxis *y = statChartValueAxis(
        model_.scale.minValue, model_.scale.topValue, model_.scale.interval, leftAxis, leftAxis);
    // Connected before the rod width is, so when the plot area changes the labels and their side
    // room are fitted first.
    fitBottomLabels(chart, x, model_.bottomLabels, model_.positions.size());
    showChart(chart, bars, x, y, [this] { updateRodWidth(); });
}

void StatBarChartView::updateRodWidth()
{
    QChart *chart = this->chart();
    if (!chart || model_.positions.isEmpty() || chart->series().isEmpty())
        return;
    const int rods = std::max(1, model_.seriesCount());
    // A configured width wins. Otherwise a single rod is 8 pixels wide and several are 6 each, but
    // the day and year families use 6 even for one.
    double rodWidth = configs_ ? configs_->barWidth : rods == 1 ? 8 : 6;
    if (model_.family == ChartFamily::DayBar || model_.family == ChartFamily::YearBar)
        rodWidth = configs_ ? configs_->barWidth : 6;
    const double column
        = chart->plotArea().width() / (double(model_.positions.size()) + 2 * bottomSideRoom());
    if (column <= 0)
        return;
    auto *bars = static_cast<QBarSeries *>(chart->series().first());
    // The chart takes the width as a share of a column, so it is worked out again when the plot
    // changes. Two rods of 6 in a column of 40 give 0.3; the clamp leaves at least a tenth of the
    // column free.
    bars->setBarWidth(std::clamp(rods * rodWidth / column, 0.05, 0.9));
}

// Asks the model for the rods as they look with this index touched and writes only the heights
// that differ. The old selection is cleared in each set before the touched bar is selected; -1
// just clears it.
void StatBarChartView::setTouched(int index)
{
    if (index == touched_)
        return;
    touched_ = index;
    for (int j = 0; j < sets_.size(); ++j) {
        QBarSet *set = sets_.at(j);
        set->deselectAllBars();
        for (int i = 0; i < model_.positions.size(); ++i) {
            const QList<RodLook> rods = model_.rods(i, touched_);
            const double height = rods.value(j).height;
            if (set->at(i) != height)
                set->replace(i, height);
        }
        if (touched_ >= 0)
            set->selectBar(touched_);
    }
    updateTooltip([this] { return model_.tooltip(touched_); },
        [this] {
            // Starting from 0 keeps the tooltip's anchor from going below the zero line.
            double top = 0;
            for (const RodLook &rod : model_.rods(touched_, touched_))
                top = std::max(top, rod.height);
            return top;
        });
}

int StatBarChartView::groupAt(QPoint viewPoint) const
{
    return statChartGroupAt(this, viewPoint, int(model_.positions.size()));
}

QList<double> StatBarChartView::drawnHeights(int group) const
{
    QList<double> heights;
    // A group outside the set gives 0, so the list still has one entry per series.
    for (const QBarSet *set : sets_)
        heights.append(group >= 0 && group < set->count() ? set->at(group) : 0.0);
    return heights;
}

QPoint StatBarChartView::groupCenter(int group) const
{
    return statChartGroupCenter(this, group, (model_.scale.minValue + model_.scale.topValue) / 2);
}

int StatBarChartView::heightForWidth(int width) const
{
    // A width of 400 at a ratio of 1.6 gives a height of 250.
    return int(std::lround(width / statChartRatio(this, ratio_)));
}

StatLineChartView::StatLineChartView(QWidget *parent)
    : StatHoverChartView(parent)
{
    fitToWidth();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        // There is no indicator before the first model is set. Only the pen's colour changes, not
        // its width.
        if (!indicator_)
            return;
        QPen pen = indicator_->pen();
        pen.setColor(statChartAlpha(AppTheme::current().hintColor, 0.8));
        indicator_->setPen(pen);
    });
}

void StatLineChartView::setModel(StatChartModel model, double lineWidth)
{
    model_ = std::move(model);
    lineWidth_ = lineWidth;
    if (touched_ >= model_.positions.size())
        touched_ = -1;
    rebuild();
}

void StatLineChartView::rebuild()
{
    const ThemeData &theme = AppTheme::current();
    auto *chart = new QChart;
    applyStatChartLook(chart, growthMs_);
    QCategoryAxis *x = statChartBottomAxis(model_, true);
    fitBottomLabels(chart, x, model_.bottomLabels, model_.positions.size());
    // The lines fit the range to their points.
    QCategoryAxis *y = statChartValueAxis(
        model_.scale.minValue, model_.scale.maxValue, model_.scale.interval, true, true);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The old markers are children of the old chart and go with it.
    markers_.clear();
    for (int j = 0; j < model_.seriesCount(); ++j) {
        const QColor color = getBillColor(model_.seriesBillTypes.at(j), false);
        auto *line = new QLineSeries;
        auto *dots = new QScatterSeries;
        for (int i = 0; i < model_.positions.size(); ++i) {
            line->append(i, model_.values.at(i).value(j));
            dots->append(i, model_.values.at(i).value(j));
        }
        // The area gets its own copy of the points as its upper edge, because it takes over that
        // series while `line` is drawn by itself.
        auto *upper = new QLineSeries;
        upper->append(line->points());
        auto *area = new QAreaSeries(upper);
        upper->setParent(area); // an area series does not own its boundary
        QColor fill = color;
        // 51 of 255, a fifth of full opacity.
        fill.setAlpha(51);
        area->setBrush(fill);
        area->setPen(Qt::NoPen);
        line->setPen(QPen(color, lineWidth_));
        dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        // The dot reaches one pixel beyond half the line's width and more: a width of 2 gives a
        // diameter of 6.
        dots->setMarkerSize(2 * (lineWidth_ + 1));
        dots->setColor(color);
        dots->setBorderColor(Qt::transparent);
        for (QAbstractSeries *series : { static_cast<QAbstractSeries *>(area),
                 static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(dots) }) {
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
        }
        auto *marker = new QGraphicsEllipseItem(chart);
        const double radius = std::max(4.0, 4 * lineWidth_);
        // Centred on the item's own origin, so that `setPos` with a data point puts the middle of
        // the marker there.
        marker->setRect(-radius, -radius, 2 * radius, 2 * radius);
        marker->setBrush(color);
        marker->setPen(Qt::NoPen);
        marker->setZValue(50);
        marker->setVisible(false);
        markers_.append(marker);
    }
    indicator_ = new QGraphicsLineItem(chart);
    indicator_->setZValue(49);
    indicator_->setVisible(false);
    indicator_->setPen(QPen(statChartAlpha(theme.hintColor, 0.8), std::max(2.0, 2 * lineWidth_)));
    tooltip_ = new ChartTooltipItem(chart);
    replaceChart(chart);
}

void StatLineChartView::setTouched(int index)
{
    if (index == touched_)
        return;
    touched_ = index;
    // The indicator, the markers and the tooltip appear and vanish together on this one condition.
    const bool shown = touched_ >= 0 && tooltip_;
    if (indicator_)
        indicator_->setVisible(shown);
    for (QGraphicsEllipseItem *marker : std::as_const(markers_))
        marker->setVisible(shown);
    if (!tooltip_)
        return;
    if (!shown) {
        tooltip_->setText(QString());
        return;
    }
    QChart *chart = this->chart();
    const QRectF area = chart->plotArea();
    QList<int> touchedSeries;
    // Pixels grow downwards, so the search starts at the bottom and takes the smallest y: points
    // at 80 and 50 give 50.
    double top = area.bottom();
    for (int j = 0; j < markers_.size(); ++j) {
        const QPointF at
            = chart->mapToPosition(QPointF(touched_, model_.values.at(touched_).value(j)));
        markers_.at(j)->setPos(at);
        top = std::min(top, at.y());
        touchedSeries.append(j);
    }
    if (!markers_.isEmpty()) {
        const double x = markers_.first()->pos().x();
        // Runs from the highest touched point down to the bottom of the plot, in the colour of the
        // first series.
        indicator_->setLine(x, top, x, area.bottom());
        const QColor color = getBillColor(model_.seriesBillTypes.first(), false);
        indicator_->setPen(QPen(color, std::max(2.0, 2 * lineWidth_)));
    }
    tooltip_->setText(model_.lineTooltip(touched_, touchedSeries));
    tooltip_->placeAt(
        QPointF(markers_.isEmpty() ? area.center().x() : markers_.first()->pos().x(), top), area,
        12);
}

int StatLineChartView::groupAt(QPoint viewPoint) const
{
    return statChartGroupAt(this, viewPoint, int(model_.positions.size()));
}

QPoint StatLineChartView::groupCenter(int group) const
{
    // Uses `maxValue`, where the line chart's value axis ends, unlike the bars, whose axis goes up
    // to `topValue`.
    return statChartGroupCenter(this, group, (model_.scale.minValue + model_.scale.maxValue) / 2);
}

int StatLineChartView::heightForWidth(int width) const
{
    // This view has no ratio of its own, so 0 takes the one from `getChartRatio`.
    return int(std::lround(width / statChartRatio(this, 0)));
}
