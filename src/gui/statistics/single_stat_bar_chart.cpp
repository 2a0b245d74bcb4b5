/*
 * Draws one kind's figures as bars, by day or by month, with a spend/income switch beneath when
 * one is offered. SingleStatTimeBarChart::setData picks the chart, settles the kind and builds a
 * model for kind 0 and for kind 1, so a turn of the switch only hands the other ready model to the
 * view. The view's setModel stores the model, and its rebuild makes a whole new QChart from it.
 * Value labels are placed in a pass of their own, because their positions depend on the plot area.
 */
#include "gui/statistics/single_stat_bar_chart.h"
#include "gui/kit/themed_label.h"

#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/statistics/stat_chart_model.h"
#include "gui/kit/decoration.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/kit/switch_button.h"
#include "gui/theme/app_theme.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedBarSeries>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Between a bar's top and its value label.
constexpr int kValueLabelGap = 2;

} // namespace

SingleStatBarChartView::SingleStatBarChartView(QWidget *parent)
    : StatHoverChartView(parent)
    , empty_(new QLabel(this))
{
    fitToWidth();
    bindTextStyle(empty_, [] { return AppTheme::current().bodySmall; });
    // The bars' grounds and the axes are in the theme's hint colour.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        // Colours are fixed into the chart as it is built, so a new theme needs a whole rebuild;
        // without values there is nothing to recolour.
        if (chart() && !model_.values.isEmpty())
            rebuild();
    });
    empty_->setAlignment(Qt::AlignCenter);
    // The label lies over the whole view, so it has to let the pointer through to the chart
    // beneath.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->hide();
}

void SingleStatBarChartView::setModel(SingleStatBarModel model, bool days, int year, int month)
{
    model_ = std::move(model);
    days_ = days;
    year_ = year;
    month_ = month;
    // The old index belongs to the former bars. If it stayed, setTouched would take the same index
    // on the new chart for no change and leave the tooltip alone.
    touched_ = -1;
    rebuild();
    // days_ decides the ratio in heightForWidth, so the layout has to ask for the height again.
    updateGeometry();
}

void SingleStatBarChartView::rebuild()
{
    const ThemeData &theme = AppTheme::current();
    const QColor color = getBillColor(model_.kind == 0 ? 0 : 1, false);
    auto *chart = new QChart;
    applyStatChartLook(chart);
    auto *bars = new QStackedBarSeries;
    QBarSet *values = statChartBarSet(QStringLiteral("value"), model_.kind == 0 ? 0 : 1);
    auto *backgrounds = new QBarSet(QStringLiteral("background"));
    backgrounds->setColor(statChartAlpha(theme.hintColor, 0.05));
    backgrounds->setBorderColor(Qt::transparent);
    // The two sets are stacked at each position. backgrounds needs an entry for each value, since
    // at(i) requires a valid index.
    for (int i = 0; i < model_.values.size(); ++i) {
        values->append(model_.values.at(i));
        backgrounds->append(model_.backgrounds.at(i));
    }
    bars->append(values);
    bars->append(backgrounds);
    bars->setBarWidth(days_ ? 0.5 : 0.55);
    chart->addSeries(bars);

    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Bar i is centred on i, so the range reaches half a step past both ends: 31 values give -0.5
    // to 30.5. Without values the upper end is held at 0.5, as the range would otherwise have no
    // width.
    x->setRange(-0.5, std::max<double>(0.5, double(model_.values.size()) - 0.5));
    x->setStartValue(-0.5);
    for (int i = 0; i < model_.bottomLabels.size(); ++i) {
        if (!model_.bottomLabels.at(i).isEmpty())
            x->append(model_.bottomLabels.at(i), i);
    }
    x->setLabelsFont(statChartFont(days_ ? 10 : 12));
    x->setLabelsColor(theme.hintColor);
    x->setGridLineVisible(false);
    x->setLinePen(QPen(statChartAlpha(theme.hintColor, days_ ? 0.4 : 0.5), 0.5));
    x->setTruncateLabels(false);
    // The left labels as the other statistics charts write them (`leftAxisLabels`), without
    // their grid lines.
    QCategoryAxis *y = statChartValueAxis(0, model_.maxY, model_.labelInterval, days_, days_);
    y->setGridLineVisible(false);
    y->setLinePen(QPen(statChartAlpha(theme.hintColor, 0.4), 0.5));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    fitBottomLabels(chart, x, model_.bottomLabels, model_.values.size());

    // The label items are children of their chart and are deleted with it. This list only borrows
    // them, so the old pointers are dropped before the new chart's are added; for days it stays
    // empty.
    valueLabels_.clear();
    if (!days_) {
        for (const QString &text : std::as_const(model_.valueLabels)) {
            auto *label = new QGraphicsSimpleTextItem(text, chart);
            label->setFont(statChartFont(10));
            label->setBrush(color);
            label->setZValue(20);
            valueLabels_.append(label);
        }
        // Room above the plot for the label of the highest bar.
        QMargins margins = chart->margins();
        margins.setTop(std::max(margins.top(),
            int(std::ceil(QFontMetricsF(statChartFont(10)).height())) + kValueLabelGap));
        chart->setMargins(margins);
        // Bar tops move whenever the plot is resized, so the labels must follow. With the chart as
        // context object the connection ends when the chart is destroyed.
        QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] { placeValueLabels(); });
    }
    tooltip_ = new ChartTooltipItem(chart);
    // Has to come before placeValueLabels, which asks the view for its current chart.
    replaceChart(chart);
    empty_->setText(S::current().no_bill_data_spend_income());
    empty_->setVisible(model_.isEmpty());
    placeValueLabels();
}

// Works out a box centred above each bar, has the boxes thinned, then applies the result: an empty
// box hides its label, another gives its position. boxes must match valueLabels_ index for index,
// so a label without text still adds an empty box.
void SingleStatBarChartView::placeValueLabels()
{
    QChart *chart = this->chart();
    if (!chart)
        return;
    // Labels that would run together or leave the view are thinned out (`statFitRowLabels`),
    // keeping the highest bar's value (the first of equal ones) and the last.
    QList<QRectF> boxes;
    qsizetype highest = -1;
    qsizetype last = -1;
    for (int i = 0; i < valueLabels_.size(); ++i) {
        QGraphicsSimpleTextItem *label = valueLabels_.at(i);
        if (label->text().isEmpty()) {
            boxes.append(QRectF());
            continue;
        }
        // The strict comparison keeps the earlier index: labelled values 5, 9, 9 leave highest at
        // 1 and last at 2.
        if (highest < 0 || model_.values.value(i) > model_.values.value(highest))
            highest = i;
        last = i;
        const QPointF top = chart->mapToPosition(QPointF(i, model_.values.value(i)));
        const QRectF box = label->boundingRect();
        boxes.append(
            QRectF(QPointF(top.x() - box.width() / 2, top.y() - kValueLabelGap - box.height()),
                box.size()));
    }
    boxes = statFitRowLabels(boxes, QRectF(QPointF(0, 0), chart->size()), { highest, last });
    for (int i = 0; i < valueLabels_.size(); ++i) {
        QGraphicsSimpleTextItem *label = valueLabels_.at(i);
        label->setVisible(!boxes.at(i).isEmpty());
        if (label->isVisible())
            label->setPos(boxes.at(i).topLeft());
    }
}

bool SingleStatBarChartView::showsEmptyText() const
{
    return empty_->isVisibleTo(this);
}

void SingleStatBarChartView::setTouched(int index)
{
    if (index == touched_ || !days_)
        return;
    // Set before updateTooltip, as both callbacks read touched_ to find the day and its value.
    touched_ = index;
    updateTooltip([this] { return model_.dayTooltip(year_, month_, touched_); },
        [this] { return model_.values.value(touched_); });
}

QList<std::pair<QString, QRectF>> SingleStatBarChartView::shownValueLabels() const
{
    QList<std::pair<QString, QRectF>> shown;
    for (const QGraphicsSimpleTextItem *label : valueLabels_) {
        if (label->isVisible() && !label->text().isEmpty())
            shown.append(
                { label->text(), viewportTransform().mapRect(label->sceneBoundingRect()) });
    }
    return shown;
}

int SingleStatBarChartView::heightForWidth(int width) const
{
    // A day chart 340 wide becomes 200 high (340 / 1.7); a month chart takes its ratio from
    // getChartRatio.
    return int(std::lround(width / (days_ ? 1.7 : getChartRatio(this))));
}

int SingleStatBarChartView::groupAt(QPoint viewPoint) const
{
    return statChartGroupAt(this, viewPoint, int(model_.values.size()));
}

void SingleStatBarChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // The empty text is in no layout, so its size is kept equal to the view's by hand.
    empty_->setGeometry(rect());
}

SingleStatTimeBarChart::SingleStatTimeBarChart(QWidget *parent)
    : QWidget(parent)
    , view_(new SingleStatBarChartView)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    layout_->addWidget(view_);
    // chart_ is still None here, so this hides the view until setData brings a chart.
    rebuild();
}

void SingleStatTimeBarChart::setData(
    std::optional<int> singleCategoryType, const DateFilter &period, const AbsRangeBillList *list)
{
    period_ = period;
    // A null list is allowed: the cast gives null, chart_ becomes None, and neither branch below
    // reaches list->groups().
    const bool byMonth = dynamic_cast<const RangeBillListMonth *>(list) != nullptr;
    chart_ = list ? singleStatChartFor(period, byMonth) : SingleStatChart::None;
    const QList<int> types = list ? list->cateStats().keys() : QList<int>();
    // The kind shown so far goes in and the settled one replaces it, before the models are handed
    // to the view.
    const SingleStatKindChoice choice = chooseSingleStatKind(singleCategoryType, types, kind_);
    kind_ = choice.kind;
    offerSwitch_ = choice.offerSwitch;
    // With None both models keep their former contents, which rebuild does not read while the view
    // is hidden.
    for (const int kind : { 0, 1 }) {
        if (chart_ == SingleStatChart::Days)
            models_[kind]
                = buildSingleStatDayModel(kind, period.year(), period.month(), list->groups());
        else if (chart_ == SingleStatChart::Months)
            models_[kind] = buildSingleStatMonthModel(kind, list->groups());
    }
    rebuild();
}

void SingleStatTimeBarChart::rebuild()
{
    const bool shown = chart_ != SingleStatChart::None;
    view_->setVisible(shown);
    if (shown) {
        view_->setModel(models_[kind_ == 0 ? 0 : 1], chart_ == SingleStatChart::Days,
            period_.year(), period_.month());
    }
    // This may run inside the switch's own callback, so the switch must outlive the call: it
    // leaves the layout now and is deleted later from the event loop.
    if (switch_) {
        layout_->removeWidget(switch_);
        switch_->deleteLater();
        switch_ = nullptr;
    }
    if (shown && offerSwitch_) {
        const S &s = S::current();
        switch_ = new SwitchButton({ s.spend(), s.income() }, kind_ == 0 ? 0 : 1, [this](int i) {
            const int kind = i == 1 ? 1 : 0;
            // Choosing the kind already shown does nothing. A real change ends in rebuild, which
            // retires this very switch and makes another, already set to the new kind.
            if (kind == kind_)
                return;
            kind_ = kind;
            rebuild();
        });
        layout_->addWidget(switch_, 0, Qt::AlignHCenter);
    }
}
