/*
 * Builds two small header figures out of themed labels in vertical layouts. Text is fixed at
 * construction, while styles are passed as functions that read the current theme when called. The
 * labels are made without a parent and get one when the layouts take them in.
 */
#include "gui/kit/header_item_widget.h"

#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TextStyle moneyBoldStyle()
{
    // A copy, so the bold weight does not reach the theme's own body style.
    TextStyle style = AppTheme::current().bodyLarge;
    style.weight = QFont::Bold;
    return style;
}

} // namespace

HeaderMoneyItemWidget::HeaderMoneyItemWidget(double money, const QString &label, QWidget *parent)
    : QWidget(parent)
    , money_(new ThemedLabel(formatMoney(money), moneyBoldStyle))
    , label_(new ThemedLabel(label, [] { return buildHintTextStyle(); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    money_->setAlignment(Qt::AlignCenter);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(money_);
    layout->addWidget(label_);
}

HeaderItemWidget::HeaderItemWidget(const QString &title, const QString &value,
    std::optional<TextStyle> valueStyle, bool alignStart, const QString &tip, QWidget *parent)
    : QWidget(parent)
    , title_(new ThemedLabel(title,
          [] {
              // The size comes from the medium body style, only the colour from the small one.
              TextStyle style = AppTheme::current().bodyMedium;
              style.color = AppTheme::current().bodySmall.color;
              return style;
          }))
    , value_(new ThemedLabel(value, [valueStyle] { return valueStyle.value_or(moneyBoldStyle()); }))
{
    const Qt::Alignment align = alignStart ? Qt::AlignLeft : Qt::AlignHCenter;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(title_);
    // Null, not empty, means no tip: an empty but non-null string still gets the icon.
    if (!tip.isNull()) {
        tipIcon_
            = new ThemedGlyph(Icons::kInfo, 16, [] { return AppTheme::current().bodySmall.color; });
        tipIcon_->setToolTip(tip);
        row->addWidget(tipIcon_);
    }
    layout->addLayout(row);
    // Must follow `addLayout`, as the alignment applies only to a row already in the layout. It
    // keeps title and icon together at their natural width instead of stretching them across.
    layout->setAlignment(row, align);
    layout->addWidget(value_, 0, align);
}
