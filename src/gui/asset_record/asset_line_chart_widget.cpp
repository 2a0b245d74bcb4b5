#include "gui/asset_record/asset_line_chart_widget.h"

#include "base/asset_record/asset_line_chart_rules.h"
#include "base/intl/s.h"
#include "base/utils/beauty_value.h"
#include "base/utils/money/money_text.h"
#include "base/utils/monotone_curve.h"
#include "gui/theme/app_theme.h"

#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kValueTicks = 4;
constexpr int kCurvePointsPerMonth = 12;

} // namespace

AssetLineChartWidget::AssetLineChartWidget(QWidget *parent)
    : QChartView(parent)
    , line_(new QLineSeries)
    , points_(new QScatterSeries)
    , monthAxis_(new QCategoryAxis)
    , valueAxis_(new QCategoryAxis)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    setMouseTracking(true);
    setMinimumHeight(120);
    QChart *c = chart();
    c->setBackgroundVisible(false);
    c->legend()->hide();
    c->setMargins(QMargins(4, 8, 8, 4));
    c->addSeries(line_);
    c->addSeries(points_);
    c->addAxis(monthAxis_, Qt::AlignBottom);
    c->addAxis(valueAxis_, Qt::AlignLeft);
    for (QXYSeries *series :
        { static_cast<QXYSeries *>(line_), static_cast<QXYSeries *>(points_) }) {
        series->attachAxis(monthAxis_);
        series->attachAxis(valueAxis_);
    }
    monthAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    points_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    rebuild();
}

void AssetLineChartWidget::setRows(const QList<AssetSnapshot> &rows)
{
    rows_ = rows;
    selected_ = -1;
    rebuild();
}

void AssetLineChartWidget::rebuild()
{
    const ThemeData &theme = AppTheme::current();
    const int count = int(rows_.size());
    QList<QPointF> data;
    double low = 0;
    double high = 0;
    for (int i = 0; i < count; ++i) {
        const double v = rows_[i].getDisplayValue();
        data << QPointF(i, v);
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
    }
    // A monotone curve: between two months it stays between their balances (a spline series
    // swings past the months beside a steep one).
    line_->replace(monotoneCurve(data, kCurvePointsPerMonth));
    points_->replace(data);
    const QColor color = theme.colorScheme.secondary;
    QPen pen(color);
    pen.setWidthF(asset_line_chart::lineWidth(count));
    line_->setPen(pen);
    points_->setColor(color);
    points_->setBorderColor(color);
    points_->setMarkerSize(asset_line_chart::pointSize(count) * 2);

    for (const QString &label : monthAxis_->categoriesLabels())
        monthAxis_->remove(label);
    for (int i = 0; i < count; ++i) {
        if (asset_line_chart::isLabelled(i, count))
            monthAxis_->append(asset_line_chart::monthText(rows_[i].time), i);
    }
    monthAxis_->setRange(-0.3, std::max(0.3, count - 1 + 0.3));
    monthAxis_->setStartValue(-0.3);

    double step = 1;
    // A little room above and below, so the smooth line and the points stay inside the plot.
    const double pad = (high - low) * 0.08;
    const auto [from, to] = asset_line_chart::niceRange(low - pad, high + pad, kValueTicks, &step);
    for (const QString &label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    QList<double> ticks;
    for (double v = from; v <= to + step / 2; v += step)
        ticks << (std::abs(v) < step / 1000 ? 0 : v);
    const QStringList tickLabels = beautyAxisLabels(ticks);
    for (qsizetype i = 0; i < ticks.size(); ++i)
        valueAxis_->append(tickLabels[i], ticks[i]);
    valueAxis_->setStartValue(from);
    valueAxis_->setRange(from, to);

    QFont font = theme.bodySmall.font();
    font.setPixelSize(10);
    for (QCategoryAxis *axis : { monthAxis_, valueAxis_ }) {
        axis->setLabelsFont(font);
        axis->setLabelsColor(theme.textCaption);
        axis->setGridLineColor(theme.dividerColor);
        axis->setLinePenColor(theme.dividerColor);
    }
    monthAxis_->setGridLineVisible(false);
    monthAxis_->setTitleText(S::current().month_stat());
    monthAxis_->setTitleFont(font);
    monthAxis_->setTitleBrush(theme.textCaption);
    viewport()->update();
}

void AssetLineChartWidget::selectAt(const QPointF &viewPos)
{
    if (rows_.isEmpty())
        return;
    const QPointF value = chart()->mapToValue(mapToScene(viewPos.toPoint()), line_);
    selected_ = std::clamp(int(std::lround(value.x())), 0, int(rows_.size()) - 1);
    pointerY_ = viewPos.y();
    viewport()->update();
}

QString AssetLineChartWidget::tooltipText() const
{
    if (selected_ < 0 || selected_ >= rows_.size())
        return {};
    const AssetSnapshot &row = rows_[selected_];
    return asset_line_chart::monthText(row.time) + u'\n' + S::current().yue() + QStringLiteral(": ")
        + formatMoney(row.getDisplayValue());
}

void AssetLineChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    selectAt(event->position());
    QChartView::mouseMoveEvent(event);
}

void AssetLineChartWidget::mousePressEvent(QMouseEvent *event)
{
    selectAt(event->position());
    QChartView::mousePressEvent(event);
}

void AssetLineChartWidget::leaveEvent(QEvent *event)
{
    selected_ = -1;
    viewport()->update();
    QChartView::leaveEvent(event);
}

void AssetLineChartWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::LanguageChange)
        rebuild();
    QChartView::changeEvent(event);
}

void AssetLineChartWidget::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (selected_ < 0 || selected_ >= rows_.size())
        return;
    const QRectF plot = chart()->plotArea();
    const QPointF at
        = chart()->mapToPosition(QPointF(selected_, rows_[selected_].getDisplayValue()), line_);
    painter->save();
    QPen dashed(AppTheme::current().textCaption);
    dashed.setDashPattern({ 4, 2 });
    painter->setPen(dashed);
    painter->drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));

    // The tooltip: black, radius 4, white 12 px text, kept inside the chart.
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    const QString text = tooltipText();
    const QRectF textBox = painter->fontMetrics().boundingRect(
        QRect(0, 0, 400, 100), Qt::AlignLeft | Qt::AlignTop, text);
    QRectF box(QPointF(at.x() + 8, mapToScene(QPoint(0, int(pointerY_))).y()),
        textBox.size() + QSizeF(16, 12));
    const QRectF bounds = chart()->rect();
    if (box.right() > bounds.right())
        box.moveRight(at.x() - 8);
    box.moveTop(std::clamp(box.top(), bounds.top(), bounds.bottom() - box.height()));
    box.moveLeft(std::max(box.left(), bounds.left()));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 230));
    painter->drawRoundedRect(box, 4, 4);
    painter->setPen(Qt::white);
    painter->drawText(box.adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}
