/*
 * Shows one statistics series as a bar or a line chart, with a switch for the kind of figures
 * drawn. Both chart views live in the same layout, and each build leaves just one of them visible.
 * New data, another kind or another mode changes the stored fields first and then calls
 * buildChart, which derives the whole model from those fields again. A kind or mode change
 * therefore needs no new series from the caller. The constructor builds the switch but no chart;
 * setData brings the first one.
 */
#include "gui/statistics/stat_chart_card.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"

#include "base/intl/s.h"
#include "base/statistics/stat_chart_model.h"
#include "base/statistics/year_chart_builder.h"
#include "gui/kit/decoration.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/kit/switch_button.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ChartModeButton::ChartModeButton(QWidget *parent)
    : QAbstractButton(parent)
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
}

void ChartModeButton::setMode(int mode)
{
    mode_ = mode;
    // The name tells the mode in use, not the one a click would bring, and so does the painted
    // symbol.
    setAccessibleName(mode_ == 1 ? QStringLiteral("bar chart") : QStringLiteral("line chart"));
    update();
}

void ChartModeButton::paintEvent(QPaintEvent *)
{
    const QColor hint = AppTheme::current().hintColor;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fixed 44 by 44 button less 12 on each side leaves a box of 20 by 20, in which the symbol
    // of 16 is centred.
    const QRectF box = QRectF(rect()).adjusted(12, 12, -12, -12);
    painter.setPen(QPen(hint, 1.8));
    painter.setBrush(Qt::NoBrush);
    // Half of the 1.8 pen lies outside the path, so insetting by 0.9 keeps the stroke within the
    // box.
    painter.drawRoundedRect(box.adjusted(0.9, 0.9, -0.9, -0.9), 5, 5);
    const QRectF icon(box.center() - QPointF(8, 8), QSizeF(16, 16));
    Icons::paint(&painter, icon, mode_ == 1 ? Icons::kBarChart : Icons::kLineChart, hint);
}

StatChartCard::StatChartCard(Period period, int initialKind, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , period_(period)
    , kind_(initialKind)
    , title_(new QLabel)
    , bars_(new StatBarChartView)
    , lines_(new StatLineChartView)
    , switchRow_(new QVBoxLayout)
{
    const S &s = S::current();
    bindTextStyle(title_, [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(period == Period::Day ? s.stat_title_daily()
            : period == Period::Month     ? s.stat_title_month()
                                          : s.stat_title_annual());

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    // On a year card modeButton_ stays null, which is why toggleMode returns early there.
    if (period != Period::Year) {
        // Signed in means a user and a token are held, so a user without a token counts as
        // nobody here, as before.
        mode_ = chartMode(session.user(), session.signedIn());
        modeButton_ = new ChartModeButton;
        modeButton_->setMode(mode_);
        connect(modeButton_, &QAbstractButton::clicked, this, [this] { toggleMode(); });
        // A balancing space keeps the title centred over the card.
        titleRow->addSpacing(modeButton_->sizeHint().width());
        titleRow->addWidget(title_, 1);
        titleRow->addWidget(modeButton_);
    } else {
        titleRow->addWidget(title_, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, period == Period::Year ? 12 : 0, 0, 12);
    layout->setSpacing(12);
    layout->addLayout(titleRow);
    auto *charts = new QVBoxLayout;
    // Month and year charts are set in by 12 on both sides; day charts keep 24 free on the right.
    charts->setContentsMargins(12, 0, period == Period::Day ? 24 : 12, 0);
    charts->addWidget(bars_);
    charts->addWidget(lines_);
    layout->addLayout(charts);
    switchRow_->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(switchRow_);
    buildSwitch();
}

void StatChartCard::setData(const DateFilter &filter, std::optional<BookConfig> config,
    QList<std::shared_ptr<TimeGroupStat>> series, int growthMs)
{
    filter_ = filter;
    config_ = std::move(config);
    series_ = std::move(series);
    // Both views get the time because buildChart decides which of them draws. It must be set
    // before the build, which reads it back into lastGrowthMs_.
    bars_->setGrowthMs(growthMs);
    lines_->setGrowthMs(growthMs);
    buildChart();
    // Back to the usual time, so a later switch of kind or mode doesn't inherit this call's value:
    // after setData with 0, the next toggle still grows.
    bars_->setGrowthMs(kStatChartGrowthMs);
    lines_->setGrowthMs(kStatChartGrowthMs);
}

void StatChartCard::onSwitchType(int kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    buildSwitch();
    buildChart();
}

void StatChartCard::toggleMode()
{
    if (period_ == Period::Year)
        return;
    mode_ = mode_ == 0 ? 1 : 0;
    modeButton_->setMode(mode_);
    buildChart();
    // A synchronous store whose failure changes nothing on screen.
    saveChartMode(mode_);
}

void StatChartCard::buildSwitch()
{
    const S &s = S::current();
    const bool withBalance = period_ != Period::Day;
    QStringList labels { s.spend(), s.income() };
    if (withBalance)
        labels << s.balance();
    labels << s.all();
    if (switch_) {
        switchRow_->removeWidget(switch_);
        // The old switch may be the one whose callback is running, through onSwitchType, so it has
        // to outlive this call.
        switch_->deleteLater();
    }
    // The labels must stand in the order of chartKindSegments for the same `withBalance`: three
    // segments for days, four for months and years.
    switch_ = new SwitchButton(
        labels, chartSegmentOfKind(withBalance, kind_), [this, withBalance](int i) {
            // An index outside the segments falls back to the current kind, which onSwitchType
            // then ignores.
            onSwitchType(chartKindSegments(withBalance).value(i, kind_));
        });
    switchRow_->addWidget(switch_, 0, Qt::AlignHCenter);
}

void StatChartCard::buildChart()
{
    ++builds_;
    const bool bars = period_ == Period::Year || mode_ == 1;
    StatChartModel model;
    switch (period_) {
    case Period::Day:
        // The day model takes the configuration as a pointer into config_, null when the chosen
        // books share none.
        model = buildDayChartModel(filter_, config_ ? &*config_ : nullptr, series_, kind_, bars);
        break;
    case Period::Month:
        model = buildMonthChartModel(filter_, series_, kind_, bars);
        break;
    case Period::Year:
        model = buildYearChartModel(series_, kind_);
        break;
    }
    // Read from the view about to draw, while setData's temporary time is still in place.
    lastGrowthMs_ = bars ? bars_->growthMs() : lines_->growthMs();
    bars_->setVisible(bars);
    lines_->setVisible(!bars);
    if (bars)
        bars_->setModel(std::move(model));
    else
        lines_->setModel(std::move(model), period_ == Period::Day ? 1 : 0.5);
}

void StatChartCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}
