#include "gui/statistics/member_pie_chart_wrapper.h"

#include "base/intl/s.h"
#include "base/statistics/stat_display.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/switch_button.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/statistics/stat_pie_chart.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One member row: name, amount, arrow; the tap runs `onTap`.
class MemberRow : public Tappable<QWidget>
{
public:
    MemberRow(const QString &name, const QString &amount, std::function<void()> onTap)
        : Tappable<QWidget>(std::move(onTap))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        const auto body = [] { return AppTheme::current().bodyMedium; };
        layout->addWidget(new ThemedLabel(name, body), 1);
        layout->addWidget(new ThemedLabel(amount, body));
        // In the caption colour of the theme in use, read when it paints.
        layout->addWidget(new ArrowIndicatorRightWidget(16, QColor(), true));
        setCursor(Qt::PointingHandCursor);
    }
};

} // namespace

MemberPieChartWrapper::MemberPieChartWrapper(TapAction onTap, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
    , pie_(new StatPieChart(this))
    , switch_(new SwitchButton(
          { S::current().spend(), S::current().income() }, 0, [this](int index) { setKind(index); },
          this))
    , rows_(new QVBoxLayout)
{
    auto *title = new QLabel(S::current().title_member_stat(), this);
    bindTextStyle(title, [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
    title->setAlignment(Qt::AlignCenter);
    pie_->setHoleSize(0.45);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(pie_);
    layout->addWidget(switch_, 0, Qt::AlignHCenter);
    layout->addLayout(rows_);
}

void MemberPieChartWrapper::setResult(
    const TimeRangeStatistics &result, const QString &currencySign)
{
    result_ = result;
    sign_ = currencySign;
    rebuild();
}

void MemberPieChartWrapper::setKind(int kind)
{
    kind_ = kind == 1 ? 1 : 0;
    switch_->setSelectedIndex(kind_);
    rebuild();
}

int MemberPieChartWrapper::rowCount() const
{
    return rows_->count();
}

void MemberPieChartWrapper::rebuild()
{
    pie_->setSlices(stat_display::memberSlices(result_, kind_));
    // The member row that held the keys (the statistics worked out again: a sync, another
    // period, the other kind) gives them to the new row of the same member, or to the nearest
    // row when the member has none now.
    const KeysOnRebuiltRow<QString> keys(this, rowsById_);
    rowsById_.clear();
    while (QLayoutItem *item = rows_->takeAt(0)) {
        // Out of the card at once, deleted once the event that rebuilt it (a key on a row) ended.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (result_.memberStats) {
        for (const MemberStat &member : *result_.memberStats) {
            const double value = stat_display::memberValue(member, kind_);
            auto *row
                = new MemberRow(member.userName, formatMoney(value, -1, sign_), [this, member] {
                      if (onTap_)
                          onTap_(member, kind_);
                  });
            rows_->addWidget(row);
            rowsById_.insert(member.userid, row);
            if (isVisible())
                row->show(); // now, not on the layout's next turn: a row may take the keys
        }
    }
    keys.restore(rowsById_);
}

void MemberPieChartWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
}
