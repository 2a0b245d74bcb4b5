/*
 * Lays out one row of two stacked labels and an amount, and paints a dot by hand in its left
 * margin. The constructor copies the asset and creates empty labels, which applyTexts then fills;
 * a language change runs applyTexts again, so the row need not be rebuilt. The copy is not updated
 * later: a changed asset needs a new row.
 */
#include "gui/statistics/asset_init_value_widget.h"

#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kInitValueDotRoom = 5 + 12; // the dot and its gap, as bill rows draw them

} // namespace

AssetInitValueWidget::AssetInitValueWidget(const Asset &asset, QWidget *parent)
    : QWidget(parent)
    , asset_(asset)
    , title_(new ThemedLabel(QString(), [] { return AppTheme::current().bodyLarge; }))
    , date_(new ThemedLabel(QString(), [] { return AppTheme::current().bodySmall; }))
    , amount_(new ThemedLabel(QString(), [] { return AppTheme::current().bodyLarge; }))
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(date_);
    auto *row = new QHBoxLayout(this);
    // The dot is painted, not laid out, so the margin must keep its room: 16 + 17 puts the texts
    // at 33, 12 past the dot's right edge at 21.
    row->setContentsMargins(16 + kInitValueDotRoom, 10, 16, 10);
    row->addLayout(texts, 1);
    row->addWidget(amount_, 0, Qt::AlignVCenter | Qt::AlignRight);
    applyTexts();
}

double AssetInitValueWidget::initialAmount(const Asset &asset)
{
    return asset.extra ? asset.extra->initmoney.value_or(0) : 0;
}

void AssetInitValueWidget::applyTexts()
{
    title_->setText(S::current().asset_init_value());
    date_->setText(time2ShortDate(asset_.createtime));
    amount_->setText(formatMoney(initialAmount(asset_), -1, CurrencyHelper::getAssetSign(&asset_)));
}

void AssetInitValueWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

void AssetInitValueWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Type -1: the body text colour.
    painter.setBrush(getBillColor(-1, AppTheme::isDark()));
    // Centred on the height: in a row 50 high the dot runs from 22.5 to 27.5.
    painter.drawEllipse(QRectF(16, height() / 2.0 - 2.5, 5, 5));
}
