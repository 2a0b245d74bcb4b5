/*
 * Draws a monthly trend as a curve with a filled area, and wraps it in a card with a series
 * switch, a busy indicator and an empty text. In the card, new sheets, a chosen segment and a
 * change of the loading state all end in refresh(), which passes series and sheets to the chart.
 * The chart turns them into points and rebuilds its series and axes from nothing each time.
 * Pointer events go through selectAt() to placeSelection(), which positions a cross and a tooltip.
 * The selection is an index into the current points, so a rebuild clears it.
 */
#include "gui/asset_record/asset_trend_chart.h"

#include "base/intl/s.h"
#include "base/utils/beauty_value.h"
#include "base/utils/money/money_text.h"
#include "base/utils/monotone_curve.h"
#include "base/utils/state_holder.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decoration.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/theme/app_theme.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace asset_trend_chart;

namespace {

// Segment order: net assets, total assets, total debt.
constexpr int kSegmentSeries[] = { kSeriesNet, kSeriesAsset, kSeriesLiability };
constexpr int kDensity = 12; // points per month on the curve under the gradient

// Dash lengths count in pen widths; at width 1 that is 4 pixels drawn and 2 left out.
QPen dashedPen(const QColor &color)
{
    QPen pen(withOpacity(color, 200.0 / 255.0), 1);
    pen.setDashPattern({ 4, 2 });
    return pen;
}

} // namespace

AssetTrendChartLineWidget::AssetTrendChartLineWidget(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // In a scroll area the mouse events arrive at the viewport. Without tracking there, moves
    // would be reported only while a button is held, and hovering would select nothing.
    viewport()->setMouseTracking(true);
    setStyleSheet(QStringLiteral("background: transparent"));
    QChart *chart = this->chart(); // the view's own: it deletes it
    applyStatChartLook(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The cross, the tooltip and the value title are children of the chart, not series, so they
    // survive removeAllSeries() and are reused by each rebuild. The tooltip's higher z value keeps
    // it above the two lines.
    vertical_ = new QGraphicsLineItem(chart);
    horizontal_ = new QGraphicsLineItem(chart);
    tooltip_ = new ChartTooltipItem(chart);
    vertical_->setZValue(10);
    horizontal_->setZValue(10);
    tooltip_->setZValue(11);
    valueTitle_ = new QGraphicsSimpleTextItem(chart);
    valueTitle_->setFont(statChartFont(10));
    valueTitle_->hide();
    // Remembered before rebuild() changes the margins. Each rebuild adds to this base and not to
    // the current margin, which would otherwise grow every time.
    baseTopMargin_ = chart->margins().top();
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeValueTitle(); });
    clearSelection();
}

void AssetTrendChartLineWidget::placeValueTitle()
{
    // Left-aligned with the chart's content, clear above the top value label (which is centred
    // on the plot's top edge).
    const QRectF plot = chart()->plotArea();
    // The title ends 2 pixels above the top value label. With the plot at y = 60, a label half of
    // 6 and a title 12 high, the title starts at 60 - 6 - 12 - 2 = 40 and ends at 52, and the
    // label begins at 54.
    const qreal labelHalf = QFontMetricsF(statChartFont(10)).height() / 2;
    const QRectF title = valueTitle_->boundingRect();
    valueTitle_->setPos(chart()->margins().left(), plot.top() - labelHalf - title.height() - 2);
}

void AssetTrendChartLineWidget::setData(int series, const QList<BalanceSheetPtr> &sheets)
{
    series_ = series;
    points_ = asset_trend_chart::points(series, sheets);
    rebuild();
}

// Old series and axes go first, then the points become series, then the axes and margins are set,
// and the axes are attached last. With no points it stops after the clearing, which leaves a chart
// without series; pointOf() and selectAt() test for that.
void AssetTrendChartLineWidget::rebuild()
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis); // gives the axis back to us
        delete axis;
    }
    // The old index may lie beyond the end of the new points, so it has to go before anything uses
    // it.
    clearSelection();
    labels_.clear();
    valueLabels_.clear();
    valueTitle_->hide();
    if (points_.isEmpty())
        return;

    const ThemeData &theme = AppTheme::current();
    const QColor color = seriesColor(series_);
    // Starts from the first value; a start at 0 would pull zero into the minimum or maximum of
    // data that lies far from it.
    double min = points_.first().value;
    double max = min;
    QList<QPointF> line;
    for (int i = 0; i < points_.size(); ++i) {
        min = std::min(min, points_[i].value);
        max = std::max(max, points_[i].value);
        // The x value is the position in the list, so neighbouring points are equally spaced, and
        // an x read from the chart leads straight back to an index.
        line << QPointF(i, points_[i].value);
    }
    range_ = niceRange(min, max);

    // The line and the edge of the area are the same monotone curve, so the two never part (a
    // spline series smooths by its own rule, leaves slivers at sharp turns and swings past the
    // months beside a steep one).
    const QList<QPointF> curvePoints = monotoneCurve(line, kDensity);
    auto *upper = new QLineSeries;
    auto *lower = new QLineSeries;
    for (const QPointF &p : curvePoints) {
        upper->append(p);
        // The lower edge runs along the bottom of the value axis and not along zero, so the fill
        // also reaches the bottom when values are negative.
        lower->append(p.x(), range_.low);
    }
    auto *area = new QAreaSeries(upper, lower);
    // The area does not own its edges: they go with it.
    upper->setParent(area);
    lower->setParent(area);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, 1));
    // The colour stops refer to the area's own bounding box: 0 is the curve's highest point and 1
    // the lower edge, at whatever size the chart is drawn.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = color;
    top.setAlpha(208);
    QColor bottom = color;
    bottom.setAlpha(0);
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    area->setBrush(gradient);
    area->setPen(Qt::NoPen);

    auto *curve = new QLineSeries;
    QPen curvePen(color, kLineWidth);
    curvePen.setJoinStyle(Qt::RoundJoin);
    curve->setPen(curvePen);
    curve->append(curvePoints);
    auto *scatter = new QScatterSeries;
    scatter->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    scatter->setMarkerSize(kPointSize);
    scatter->setColor(color);
    scatter->setBorderColor(color);
    scatter->append(line);
    // The order matters twice. Later series are drawn over earlier ones, so the points lie on the
    // curve and the curve on the area. The scatter series must also stay last, because
    // series().last() is used to convert between values and positions.
    c->addSeries(area);
    c->addSeries(curve);
    c->addSeries(scatter);

    const QColor axisText = statChartAlpha(theme.textCaption, 1.0);
    auto *months = new QCategoryAxis;
    months->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a slot of room on both sides keeps the first and last points off the plot's edges.
    // Twelve months span -0.5 to 11.5, and a single month stands in the middle of -0.5 to 0.5.
    months->setRange(-0.5, points_.size() - 0.5);
    for (int i = 0; i < points_.size(); ++i) {
        const bool labelled = hasTickLabel(i, int(points_.size()));
        // Every point gets an entry, empty where the axis shows no label, so positions in labels_
        // match those in points_.
        labels_ << (labelled ? points_[i].label : QString());
        if (labelled)
            months->append(points_[i].label, i);
    }
    months->setGridLineVisible(false);
    months->setLabelsFont(statChartFont(10));
    months->setLabelsColor(axisText);
    months->setLinePen(QPen(theme.dividerColor, 0.5));
    months->setTitleText(S::current().month_stat());
    months->setTitleFont(statChartFont(10));
    months->setTitleBrush(axisText);
    // Whole labels, as the statistics' charts write them: on a phone's narrow chart the axes'
    // share of its width would cut the value labels to "…" and the last month to "2026/1".
    months->setTruncateLabels(false);

    auto *values = new QCategoryAxis;
    values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    values->setRange(range_.low, range_.high);
    QList<double> ticks;
    // The half step of tolerance keeps the top tick despite rounding: from 0 to 0.3 in steps of
    // 0.1, the last sum is slightly above 0.3 and would fail a plain comparison. For the same
    // reason a tiny remainder near zero is set to exactly 0 before it is labelled. The step must
    // be above 0, or the loop would not end.
    for (double v = range_.low; v <= range_.high + range_.step / 2; v += range_.step)
        ticks << (std::abs(v) < range_.step / 1e6 ? 0 : v);
    // All ticks are passed together, and the result is read by tick index, so it has to hold one
    // label per tick.
    valueLabels_ = beautyAxisLabels(ticks);
    for (qsizetype i = 0; i < ticks.size(); ++i)
        values->append(valueLabels_[i], ticks[i]);
    values->setGridLinePen(QPen(withOpacity(theme.dividerColor, 0.6), 0.5, Qt::DashLine));
    values->setLineVisible(false);
    values->setLabelsFont(statChartFont(10));
    values->setLabelsColor(axisText);
    // The axis' own title would be turned along it; the chart writes it upright above instead.
    values->setTitleVisible(false);
    values->setTruncateLabels(false);
    valueTitle_->setText(seriesName(series_));
    valueTitle_->setBrush(axisText);
    valueTitle_->show();

    // The last month's label is centred on its point, half a month's slot from the plot's right
    // edge: the chart keeps room for the rest of its half, which a narrow chart's slot lacks.
    int rightRoom = 0;
    // Searches from the end for the last month that has a label, as the final ones may be blank.
    // Half its width is rounded up: a label 41 wide reserves 21.
    for (qsizetype i = labels_.size() - 1; i >= 0 && rightRoom == 0; --i) {
        if (!labels_[i].isEmpty())
            rightRoom = (QFontMetrics(statChartFont(10)).horizontalAdvance(labels_[i]) + 1) / 2;
    }
    QMargins margins = c->margins();
    margins.setRight(rightRoom);
    // Room above the plot for the value title and the top label's upper half.
    const QFontMetrics metrics(statChartFont(10));
    // With a text height of 12 and a base of 20 this gives 20 + 12 + 6 + 2 = 40, on the first
    // rebuild and on every later one.
    margins.setTop(baseTopMargin_ + metrics.height() + metrics.height() / 2 + 2);
    c->setMargins(margins);

    // An axis has to belong to the chart before a series can be attached to it. All three series
    // share both axes, which keeps area, curve and points on the same scale.
    c->addAxis(months, Qt::AlignBottom);
    c->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries *s : c->series()) {
        s->attachAxis(months);
        s->attachAxis(values);
    }
    // Called directly because the chart signals only a plot area that has changed, and a rebuild
    // can leave it as it was.
    placeValueTitle();
}

QStringList AssetTrendChartLineWidget::monthLabels() const
{
    return labels_;
}

// Hiding the tooltip leaves its last text in place, so the selected index decides whether there is
// a text to report.
QString AssetTrendChartLineWidget::tooltipText() const
{
    return selected_ < 0 ? QString() : tooltip_->text();
}

// Goes from value to chart, scene and view coordinates, the reverse of selectAt(). An index out of
// range or a chart without series gives the point (0, 0).
QPoint AssetTrendChartLineWidget::pointOf(int index) const
{
    if (index < 0 || index >= points_.size() || chart()->series().isEmpty())
        return {};
    const QPointF inChart
        = chart()->mapToPosition(QPointF(index, points_[index].value), chart()->series().last());
    return mapFromScene(chart()->mapToScene(inChart));
}

void AssetTrendChartLineWidget::selectAt(QPoint viewPoint)
{
    if (points_.isEmpty() || chart()->series().isEmpty())
        return;
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    const QRectF plot = chart()->plotArea();
    // A border of 8 pixels around the plot still counts, so points near the edge are easy to hit:
    // 5 pixels outside selects a month, 9 pixels outside clears the selection.
    if (!plot.adjusted(-8, -8, 8, 8).contains(inChart)) {
        clearSelection();
        return;
    }
    const QPointF value = chart()->mapToValue(inChart, chart()->series().last());
    selected_ = nearestIndex(value.x(), int(points_.size()));
    // Inside that border the pointer can be above or below the plot; the clamp keeps the
    // horizontal line within it.
    placeSelection(std::clamp(inChart.y(), plot.top(), plot.bottom()));
}

// Needs a valid selected_. The vertical line snaps to the selected month's point, while the
// horizontal one follows the pointer's height. That height is stored so that a resize can place
// the cross again without a mouse event.
void AssetTrendChartLineWidget::placeSelection(double pointerY)
{
    pointerY_ = pointerY;
    const Point &p = points_[selected_];
    const QRectF plot = chart()->plotArea();
    const QPointF at
        = chart()->mapToPosition(QPointF(selected_, p.value), chart()->series().last());
    const QPen pen = dashedPen(seriesColor(series_));
    vertical_->setPen(pen);
    horizontal_->setPen(pen);
    vertical_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    horizontal_->setLine(plot.left(), pointerY, plot.right(), pointerY);
    tooltip_->setText(p.label + QStringLiteral("\n") + seriesName(series_) + QStringLiteral(": ")
        + formatMoney(p.value, -1, QString(), 2));
    tooltip_->placeAt(QPointF(at.x(), pointerY), plot);
    vertical_->show();
    horizontal_->show();
    tooltip_->show();
}

void AssetTrendChartLineWidget::clearSelection()
{
    selected_ = -1;
    // The three items are created together in the constructor, so testing one of them is enough.
    if (vertical_) {
        vertical_->hide();
        horizontal_->hide();
        tooltip_->hide();
    }
}

void AssetTrendChartLineWidget::mouseMoveEvent(QMouseEvent *event)
{
    selectAt(event->position().toPoint());
    QChartView::mouseMoveEvent(event);
}

// A press selects too, so a tap works where no pointer movement comes before it.
void AssetTrendChartLineWidget::mousePressEvent(QMouseEvent *event)
{
    selectAt(event->position().toPoint());
    QChartView::mousePressEvent(event);
}

void AssetTrendChartLineWidget::leaveEvent(QEvent *event)
{
    clearSelection();
    QChartView::leaveEvent(event);
}

void AssetTrendChartLineWidget::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the chart first, so the plot area read below is the new one. The
    // stored height is then clamped to it: 300 in a plot that now ends at 220 becomes 220.
    QChartView::resizeEvent(event);
    if (selected_ >= 0)
        placeSelection(
            std::clamp(pointerY_, chart()->plotArea().top(), chart()->plotArea().bottom()));
}

// The address of the loading state is kept, so the state must outlive this card. The chart, the
// indicator and the empty text share area_ as their parent and have no layout there, since they
// overlap; resizeEvent() places them.
AssetTrendChartWrapper::AssetTrendChartWrapper(StateHolder<bool> &loading, QWidget *parent)
    : QWidget(parent)
    , loading_(&loading)
    , segments_(new NXSlidingSegmentedControl({ S::current().balance_sheet_balance(),
          S::current().asset_total_amount(), S::current().asset_total_debt() }))
    , area_(new QWidget)
    , chart_(new AssetTrendChartLineWidget(area_))
    , busy_(new ActivityIndicator(10, area_))
    , empty_(new QLabel(area_))
{
    setObjectName(QStringLiteral("assetTrendChartCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(segments_, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(area_);
    empty_->setAlignment(Qt::AlignCenter);
    // A starting height for an assumed width of 360; the first resize replaces it with the height
    // for the real width.
    area_->setFixedHeight(chartHeight(360));
    retranslate();
    connect(segments_, &NXSlidingSegmentedControl::segmentTapped, this,
        [this](int index) { chooseSegment(index); });
    loading.watch(this, [this](bool) { refresh(); });
}

QWidget *AssetTrendChartWrapper::busyIndicator() const
{
    return busy_;
}

void AssetTrendChartWrapper::retranslate()
{
    const S &s = S::current();
    segments_->setLabels(
        { s.balance_sheet_balance(), s.asset_total_amount(), s.asset_total_debt() });
    empty_->setText(s.common_no_data());
    styleText(empty_, AppTheme::current().bodySmall);
}

void AssetTrendChartWrapper::chooseSegment(int index)
{
    // The index selects an entry of kSegmentSeries, so anything outside the array is ignored
    // before it can be read.
    if (index < 0 || index >= int(std::size(kSegmentSeries)))
        return;
    segments_->setCurrentIndex(index);
    series_ = kSegmentSeries[index];
    refresh();
}

void AssetTrendChartWrapper::setSheets(const QList<BalanceSheetPtr> &sheets)
{
    sheets_ = sheets;
    refresh();
}

// Existing data stays visible during loading, with the indicator on top. Without sheets the card
// shows either the indicator or the empty text, not both, and the hidden chart is left as it was.
void AssetTrendChartWrapper::refresh()
{
    const bool any = !sheets_.isEmpty();
    const bool busy = loading_->get();
    chart_->setVisible(any);
    if (any)
        chart_->setData(series_, sheets_);
    busy_->setVisible(busy);
    empty_->setVisible(!busy && !any);
    // The chart and the empty text cover the same area, so the indicator is lifted above them.
    busy_->raise();
}

int AssetTrendChartWrapper::chartHeight(int width) const
{
    // The asset charts' own ratio (4.8 on the desktop, 3.6 on a tablet, else 2), as the asset
    // line's chart, not the statistics charts'.
    const double ratio = ResponsiveExt::getChartRatio(windowSizeOf(this));
    // The 32 are the card's left and right margins. At ratio 2, a width of 392 gives 180, while a
    // width of 250 would give 109 and is raised to the minimum of 120.
    return std::max(int((width - 32) / ratio), 120);
}

int AssetTrendChartWrapper::heightForWidth(int width) const
{
    // Repeats the constructor's layout from top to bottom: margin, segments, spacing, chart,
    // margin. A change to those numbers there has to be made here too.
    return 16 + segments_->sizeHint().height() + 24 + chartHeight(width) + 16;
}

void AssetTrendChartWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 12 }).paint(&painter, rect());
}

void AssetTrendChartWrapper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The height is set only when it differs, which avoids a needless new layout pass during a
    // resize.
    if (area_->height() != chartHeight(width()))
        area_->setFixedHeight(chartHeight(width()));
    // The rectangle is in area_'s coordinates and takes its width from the card, so it does not
    // depend on area_ already having its new width.
    const QRect r(QPoint(0, 0), QSize(width() - 32, area_->height()));
    chart_->setGeometry(r);
    empty_->setGeometry(r);
    busy_->move(r.center() - QPoint(busy_->width() / 2, busy_->height() / 2));
}

void AssetTrendChartWrapper::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The series name and the axis title are written into the chart when it is rebuilt, so new
        // labels on the segments alone would leave the chart in the old language.
        refresh();
    }
}
