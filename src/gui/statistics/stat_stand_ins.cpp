#include "gui/statistics/stat_stand_ins.h"

#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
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
