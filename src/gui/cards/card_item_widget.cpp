/*
 * Shows one card as a tappable tile. The constructor copies the card and builds three labels, then
 * calls retranslate for their texts and applyTheme for their fonts. The background is painted
 * beneath the labels from the current theme, with a tint while pressed_ is set. That flag links
 * the press handler to the release handler, from which the stored callback runs.
 */
#include "gui/cards/card_item_widget.h"

#include "base/cards/card_manage_presenter.h"
#include "base/texts/record_texts.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CardItemWidget::CardItemWidget(const Card &card, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , card_(card)
    , onTap_(std::move(onTap))
    , bank_(new QLabel(this))
    , detail_(new QLabel(this))
    , number_(new QLabel(this))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(2);
    layout->addWidget(bank_);
    layout->addWidget(detail_);
    layout->addSpacing(8);
    layout->addWidget(number_);
    // The bank, holder and remark are the user's text: shown as they stand, never as markup.
    for (QLabel *label : { bank_, detail_, number_ }) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    detail_->setWordWrap(true);
    retranslate();
    applyTheme();
}

void CardItemWidget::retranslate()
{
    bank_->setText(card_.bank);
    detail_->setText(
        QStringList { RecordTexts::cardName(card_.type), card_.owner, card_.remark }.join(u' '));
    number_->setText(CardManagePresenter::numberText(card_));
    setAccessibleName(card_.bank);
}

void CardItemWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(bank_, theme.titleSmall);
    styleText(detail_, theme.bodySmall);
    // Changed on a copy, so the 20 pixel size applies to this label and not to the theme's
    // bodyLarge.
    TextStyle numberStyle = theme.bodyLarge;
    numberStyle.pixelSize = 20;
    styleText(number_, numberStyle);
    update();
}

void CardItemWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(path, theme.cardColor);
    // The tint fills the same path as the card and so keeps the rounded corners; at alpha 0.06 the
    // card colour shows through.
    if (pressed_) {
        QColor ripple = theme.textMain;
        ripple.setAlphaF(0.06);
        p.fillPath(path, ripple);
    }
}

void CardItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void CardItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    // Sliding off the tile before letting go cancels the tap. The callback may be empty, and it
    // runs last, so no member is touched after it.
    if (rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void CardItemWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyTheme();
}
