#include "gui/statistics/stat_stand_ins.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/statistics/year_chart_builder.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QLabel *sectionTitle(QWidget *parent)
{
    auto *title = new QLabel(parent);
    TextStyle style = AppTheme::current().titleMedium;
    style.weight = QFont::Bold;
    styleText(title, style);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QWidget *overviewCell(const QString &label, const QString &amount)
{
    const ThemeData &theme = AppTheme::current();
    auto *cell = new QWidget;
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(2);
    auto *top = new QLabel(label);
    styleText(top, theme.bodySmall);
    top->setAlignment(Qt::AlignCenter);
    auto *value = new QLabel(amount);
    value->setFont(buildMoneyBoldText(16));
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, theme.textMain);
    value->setPalette(palette);
    value->setAlignment(Qt::AlignCenter);
    layout->addWidget(top);
    layout->addWidget(value);
    return cell;
}

QString seriesLabel(const TimeGroupStat &entry)
{
    if (auto day = dynamic_cast<const DayStat *>(&entry))
        return day->title;
    if (auto month = dynamic_cast<const MonthStat *>(&entry))
        return month->title;
    if (auto year = dynamic_cast<const YearStat *>(&entry))
        return year->title;
    return QString();
}

} // namespace

StatTopItemsStandIn::StatTopItemsStandIn(QWidget *parent)
    : QWidget(parent)
    , title_(sectionTitle(this))
    , grid_(new QGridLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(title_);
    layout->addLayout(grid_);
}

void StatTopItemsStandIn::refresh(const TimeRangeStatistics &result,
    const std::optional<CurrencyFilter> &currency, int columns)
{
    const S &s = S::current();
    title_->setText(s.stat_title_preview());
    while (QLayoutItem *item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());
    const StatSet &t = result.totalStat;
    QList<std::pair<QString, double>> cells { { s.spend(), t.totalSpend() },
        { s.income(), t.totalIncome() }, { s.balance(), t.jieYu() } };
    if (const std::shared_ptr<TimeGroupStat> average = result.getAverageSpend())
        cells.append({ s.average(), average->statSet.totalSpend() });
    const std::pair<QString, double> optional[] = { { s.tranfser(), t.transfer },
        { s.credit_huankuan(), t.creditHuanKuan }, { s.baoxiao(), t.totalBaoXiao },
        { s.fee(), t.transferFee }, { s.coupon(), t.coupon }, { s.refund(), t.refund } };
    for (const auto &cell : optional) {
        if (cell.second != 0)
            cells.append(cell);
    }
    const int perRow = std::max(1, columns);
    for (int i = 0; i < cells.size(); ++i)
        grid_->addWidget(overviewCell(cells[i].first, formatMoney(cells[i].second, -1, sign)),
            i / perRow, i % perRow);
    cells_ = int(cells.size());
}

void StatTopItemsStandIn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}

StatSeriesChartStandIn::StatSeriesChartStandIn(QWidget *parent)
    : QWidget(parent)
    , title_(sectionTitle(this))
    , view_(new QChartView(this))
{
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->setMinimumHeight(220);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(title_);
    layout->addWidget(view_);
}

void StatSeriesChartStandIn::setSeries(const QList<std::shared_ptr<TimeGroupStat>> &series, int kind)
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const bool years = !series.isEmpty() && dynamic_cast<const YearStat *>(series.first().get());
    const bool months = !series.isEmpty() && dynamic_cast<const MonthStat *>(series.first().get());
    title_->setText(years ? s.stat_title_annual() : months ? s.stat_title_month() : s.stat_title_daily());

    auto *chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    auto *bars = new QBarSeries;
    auto *spend = new QBarSet(s.spend());
    auto *income = new QBarSet(s.income());
    spend->setColor(getBillColor(Bill::kTypeSpend, theme.isDark()));
    income->setColor(getBillColor(Bill::kTypeIncome, theme.isDark()));
    spend->setBorderColor(Qt::transparent);
    income->setBorderColor(Qt::transparent);
    QStringList labels;
    double top = 0;
    if (years) {
        const YearChartData data = buildYearChart(series, kind);
        for (const QList<QPointF> &group : data.groups) {
            labels << QString::number(int(group.first().x()));
            spend->append(group.value(0).y());
            if (group.size() > 1)
                income->append(group.value(1).y());
        }
        top = data.top;
    } else {
        // Oldest first, left to right; the average row stays in the table.
        for (auto it = series.crbegin(); it != series.crend(); ++it) {
            if ((*it)->isAverage)
                continue;
            labels << seriesLabel(**it);
            const double out = (*it)->statSet.totalSpend();
            const double in = (*it)->statSet.totalIncome();
            spend->append(out);
            income->append(in);
            top = std::max({ top, kind != 1 ? out : 0.0, kind != 0 ? in : 0.0 });
        }
        top += top / 4;
    }
    if (kind != 1)
        bars->append(spend);
    else
        delete spend;
    if (kind != 0 && income->count() > 0)
        bars->append(income);
    else
        delete income;
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsColor(theme.textCaption);
    x->setGridLineVisible(false);
    // Many columns on a narrow card: a smaller font keeps short labels whole.
    if (labels.size() * 56 > width()) {
        QFont small = x->labelsFont();
        small.setPixelSize(9);
        x->setLabelsFont(small);
    }
    auto *y = new QValueAxis;
    y->setRange(0, top > 0 ? top : 100);
    y->setLabelsColor(theme.textCaption);
    y->setGridLineColor(theme.dividerColor);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    QChart *old = view_->chart();
    view_->setChart(chart);
    delete old;
}

int StatSeriesChartStandIn::barSetCount() const
{
    const auto list = view_->chart()->series();
    if (list.isEmpty())
        return 0;
    return int(static_cast<QBarSeries *>(list.first())->count());
}

void StatSeriesChartStandIn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}
