/*
 * Lays out a title, a pie and a two-way switch in a column and paints a card behind them. Figures
 * come in through setData, which fills the pie, puts the switch on the matching side and decides
 * whether it shows. A choice on the switch only goes out through onSwitch_: the pie keeps its
 * slices until setData is called again.
 */
#include "gui/statistics/category_pie_chart_wrapper.h"
#include "gui/kit/themed_label.h"

#include "base/intl/s.h"
#include "base/statistics/stat_display.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/switch_button.h"
#include "gui/statistics/stat_pie_chart.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CategoryPieChartWrapper::CategoryPieChartWrapper(std::function<void(int)> onSwitch, QWidget *parent)
    : QWidget(parent)
    , onSwitch_(std::move(onSwitch))
    , pie_(new StatPieChart(this))
    , switch_(new SwitchButton(
          { S::current().spend(), S::current().income() }, 0,
          [this](int index) {
              // Calling an empty std::function throws, so a card made without a callback ignores
              // the choice.
              if (onSwitch_)
                  onSwitch_(index);
          },
          this))
{
    auto *title = new QLabel(S::current().category_stat_title(), this);
    bindTextStyle(title, [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
    title->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(pie_);
    layout->addWidget(switch_, 0, Qt::AlignHCenter);
}

void CategoryPieChartWrapper::setData(const QList<CategoryStat> &list, double total, int kind,
    bool showSwitch, const QString &currencySign)
{
    pie_->setSlices(stat_display::categorySlices(list, total, kind), S::current().total(),
        formatMoney(total, -1, currencySign));
    // Only 1 selects the second segment; another kind, such as 0, falls to the first.
    switch_->setSelectedIndex(kind == 1 ? 1 : 0);
    switch_->setVisible(showSwitch);
}

bool CategoryPieChartWrapper::switchShown() const
{
    // isHidden does not depend on the parents being shown, so after setData this gives what was
    // asked for even before the card is on screen.
    return !switch_->isHidden();
}

void CategoryPieChartWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBgRoundTop().paint(&painter, rect());
}
