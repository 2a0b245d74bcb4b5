/*
 * Draws a category pie from a shared bill list, with switches for the kind of bill and the label
 * style. New data and switch taps alike store their input in a field and then call rebuild(),
 * which derives the slices, centre total, switch positions and visibility from those fields, so
 * they stay in agreement.
 */
#include "gui/statistics/single_stat_category_pie_chart.h"

#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/statistics/stat_display.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/switch_button.h"
#include "gui/statistics/stat_pie_chart.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SingleStatCategoryPieChart::SingleStatCategoryPieChart(QWidget *parent)
    : QWidget(parent)
    , pie_(new StatPieChart(this))
    , kindSwitch_(new SwitchButton(
          { S::current().spend(), S::current().income() }, 0,
          [this](int index) { setKind(index == 1 ? 1 : 0); }, this))
    , labelSwitch_(new SwitchButton(
          { QStringLiteral(" % "),
              u' ' + CurrencySigns::getBaseCurrencySign(QStringLiteral("¥")) + u' ' },
          0,
          [this](int index) {
              amounts_ = index == 1;
              rebuild();
          },
          this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(pie_);
    auto *switches = new QHBoxLayout;
    switches->setSpacing(12);
    switches->addStretch(1);
    switches->addWidget(kindSwitch_);
    switches->addWidget(labelSwitch_);
    switches->addStretch(1);
    layout->addLayout(switches);
    hide();
}

void SingleStatCategoryPieChart::setData(
    const SingleStatSubject &subject, std::shared_ptr<const AbsRangeBillList> list)
{
    subject_ = subject;
    list_ = std::move(list);
    rebuild();
}

void SingleStatCategoryPieChart::setKind(int kind)
{
    kind_ = kind;
    rebuild();
}

void SingleStatCategoryPieChart::rebuild()
{
    // A null list counts as having no pie. Leaving early does not touch kind_, so a later list is
    // first asked for the kind last wanted.
    const std::optional<single_stat::Pie> pie
        = list_ ? single_stat::pie(subject_, *list_, kind_) : std::nullopt;
    if (!pie) {
        hide();
        return;
    }
    // The pie may come back with another kind than the one asked for; storing it makes kind()
    // match the slices, and the next rebuild asks for that kind.
    kind_ = pie->kind;
    pie_->setSlices(stat_display::categorySlices(pie->stats, pie->total, pie->kind, amounts_),
        S::current().total(), formatMoney(pie->total, -1, CurrencySigns::getBaseCurrencySign()));
    kindSwitch_->setSelectedIndex(pie->kind != 0 ? 1 : 0);
    kindSwitch_->setVisible(pie->offerSwitch);
    labelSwitch_->setSelectedIndex(amounts_ ? 1 : 0);
    show();
}
