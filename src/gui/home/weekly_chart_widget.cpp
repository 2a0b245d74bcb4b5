#include "gui/home/weekly_chart_widget.h"

#include "base/records/bill.h"
#include "base/texts/week_names.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr double kWeeklyBarWidth = 10;
constexpr int kWeeklyLabelSize = 10;

// The figure the points show, read as the chart reads it: from the first, second or third point.
WeeklyEntryHelper::Figure weeklyFigureOf(const QList<WeeklyChartPoint> &points)
{
    using WeeklyEntryHelper::Figure;
    if (points.isEmpty() || points[0].type == QLatin1String("spend"))
        return Figure::Spend;
    if (points.size() > 1 && points[1].type == QLatin1String("income"))
        return Figure::Income;
    if (points.size() > 2 && points[2].type == QLatin1String("balance"))
        return Figure::Balance;
    return Figure::None;
}

} // namespace

WeeklyChartWidget::WeeklyChartWidget(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    setMinimumHeight(60);
    rebuild();
}

void WeeklyChartWidget::setPoints(const QList<WeeklyChartPoint> &points, double rangeTotal)
{
    points_ = points;
    rangeTotal_ = rangeTotal;
    rebuild();
}

bool WeeklyChartWidget::labelsShown() const
{
    return figure_ == WeeklyEntryHelper::Figure::Balance || rangeTotal_ > 0;
}

QColor WeeklyChartWidget::barColor(int index) const
{
    const bool dark = AppTheme::isDark();
    const double value = index >= 0 && index < points_.size() ? points_[index].value : 0;
    switch (figure_) {
    case WeeklyEntryHelper::Figure::Income:
        return getBillColor(Bill::kTypeIncome, dark);
    case WeeklyEntryHelper::Figure::Balance:
        return getBillColor(value > 0 ? Bill::kTypeIncome : Bill::kTypeSpend, dark);
    default:
        return getBillColor(Bill::kTypeSpend, dark);
    }
}

QStringList WeeklyChartWidget::labelTexts() const
{
    QStringList texts;
    if (!labelsShown())
        return texts;
    for (const WeeklyChartPoint &point : points_)
        texts.append(formatChartValue(point.value, 2));
    return texts;
}

QStringList WeeklyChartWidget::dayLabels() const
{
    return days_;
}

void WeeklyChartWidget::rebuild()
{
    figure_ = weeklyFigureOf(points_);
    const ThemeData &theme = AppTheme::current();
    auto *chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 16, 0, 0));
    chart->setBackgroundRoundness(0);

    // Two stacked sets: the bars drawn in the income colour and the others; one of each pair is
    // 0, so every bar has exactly its own colour.
    auto *series = new QStackedBarSeries;
    auto *first = new QBarSet(QString());
    auto *second = new QBarSet(QString());
    first->setColor(getBillColor(Bill::kTypeIncome, theme.isDark()));
    second->setColor(getBillColor(Bill::kTypeSpend, theme.isDark()));
    first->setBorderColor(Qt::transparent);
    second->setBorderColor(Qt::transparent);
    const QStringList &weeks = getWeeks();
    days_.clear();
    double low = 0;
    double high = 0;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const WeeklyChartPoint &point = points_[i];
        days_.append(weeks.value(point.day - 1));
        const bool incomeColour = barColor(int(i)) == first->color();
        first->append(incomeColour ? point.value : 0);
        second->append(incomeColour ? 0 : point.value);
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    series->append(first);
    series->append(second);
    chart->addSeries(series);

    auto *x = new QBarCategoryAxis;
    x->append(days_);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    x->setLabelsColor(theme.textCaption);
    QFont small = theme.bodySmall.font();
    small.setPixelSize(kWeeklyLabelSize);
    x->setLabelsFont(small);
    auto *y = new QValueAxis;
    // Room for the labels above and below the bars.
    const double span = std::max(high - low, 1.0);
    const bool balance = figure_ == WeeklyEntryHelper::Figure::Balance;
    y->setRange(low < 0 || balance ? low - span * 0.25 : 0, high + span * 0.25);
    y->setVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);

    QChart *old = this->chart();
    setChart(chart);
    if (old != chart)
        delete old;
    fitBarWidth();
}

void WeeklyChartWidget::fitBarWidth()
{
    const QList<QAbstractSeries *> series = chart()->series();
    if (series.isEmpty() || points_.isEmpty())
        return;
    const double category = chart()->plotArea().width() / double(points_.size());
    if (category <= 0)
        return;
    static_cast<QAbstractBarSeries *>(series.first())
        ->setBarWidth(std::clamp(kWeeklyBarWidth / category, 0.01, 1.0));
}

void WeeklyChartWidget::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    fitBarWidth();
}

void WeeklyChartWidget::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const QStringList texts = labelTexts();
    if (texts.isEmpty() || chart()->series().isEmpty())
        return;
    QAbstractSeries *series = chart()->series().first();
    QFont font = AppTheme::current().bodySmall.font();
    font.setPixelSize(kWeeklyLabelSize);
    painter->save();
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < points_.size() && i < texts.size(); ++i) {
        const double value = points_[i].value;
        const QPointF top
            = chart()->mapToScene(chart()->mapToPosition(QPointF(double(i), value), series));
        const double h = metrics.height();
        const double w = metrics.horizontalAdvance(texts[i]) + 2;
        // Above the bar; in the balance chart below a bar of 0 or less.
        const bool above = figure_ != WeeklyEntryHelper::Figure::Balance || value > 0;
        const QRectF box = above ? QRectF(top.x() - w / 2, top.y() - h - 2, w, h)
                                 : QRectF(top.x() - w / 2, top.y() + 2, w, h);
        painter->setPen(barColor(int(i)));
        painter->drawText(box, Qt::AlignCenter, texts[i]);
    }
    painter->restore();
}
