/*
 * Shows a closable card of tips and remembers per user that it was closed. The constructor reads
 * the stored flag once into `show_`, which then drives the margins, the card's visibility and the
 * painting; `closeGuide` is the one way to change it, from true to false. `rebuildItems` fills the
 * card with one dot widget per tip, at construction and again from `setTexts`. The frame is
 * painted by the guide itself behind `card_`, a bare child that only carries the layout. Both
 * widgets set their label styles again when the palette or style changes.
 */
#include "gui/kit/page_guide.h"

#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "gui/kit/icon_button.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

TextStyle tipStyle()
{
    TextStyle style = AppTheme::current().bodyLarge;
    style.pixelSize -= 1;
    return style;
}

} // namespace

// The left margin of 8 leaves room for the dot, 4 wide, and a gap of 4. The line height needs rich
// text, so the tip is escaped first and a character such as "<" shows as typed.
GuideItemDotWidget::GuideItemDotWidget(const QString &text, bool showDot, QWidget *parent)
    : QWidget(parent)
    , showDot_(showDot)
    , label_(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(showDot ? 8 : 0, 0, 0, 0);
    layout->setSpacing(0);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::RichText);
    label_->setText(
        QStringLiteral("<div style=\"line-height:150%\">%1</div>").arg(text.toHtmlEscaped()));
    // Keeps the tip as it was given, because the label's own text is now the HTML around it;
    // `text()` reads this property.
    label_->setProperty("plainText", text);
    layout->addWidget(label_, 1, Qt::AlignTop);
    applyStyle();
}

QString GuideItemDotWidget::text() const
{
    return label_->property("plainText").toString();
}

void GuideItemDotWidget::applyStyle()
{
    TextStyle style = tipStyle();
    style.color = AppTheme::current().textSubtitle;
    styleText(label_, style);
}

void GuideItemDotWidget::paintEvent(QPaintEvent *)
{
    if (!showDot_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 x 4 dot centred on the first line of the tip. The label draws a line's glyphs at the
    // top of its 1.5 line height (the extra space goes under them), so the middle of the
    // glyphs is half a font height below the label's top, not the middle of the tall line.
    const double glyphs = QFontMetricsF(label_->font()).height();
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().bodyLarge.color);
    // With the label at 0 and a font height of 20, the top is 0 + 10 - 2 = 8, so the dot spans 8
    // to 12 around the middle, 10. A radius of 2 makes the square a circle.
    p.drawRoundedRect(QRectF(0, label_->y() + glyphs / 2 - 2, 4, 4), 2, 2);
}

void GuideItemDotWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyStyle();
    QWidget::changeEvent(event);
}

// `card_` has to be initialised before `title_` and `close_`, which take it as their parent. The
// tips are built even when the guide starts closed; only the card is hidden then.
NXPageGuideWidget::NXPageGuideWidget(const QString &title, const QString &settingKey,
    const QStringList &items, const QMargins &margin, const QMargins &closedMargin, QWidget *parent)
    : QWidget(parent)
    , settingKey_(settingKey)
    , margin_(margin)
    , closedMargin_(closedMargin)
    , show_(KV::getUserBool(settingKey, true))
    , card_(new QWidget(this))
    , title_(new QLabel(title, card_))
    , close_(new IconButton(Icons::kClose, card_))
    , items_(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(show_ ? margin_ : closedMargin_);
    outer->addWidget(card_);

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    title_->setTextFormat(Qt::PlainText);
    header->addWidget(title_, 1);
    close_->setIconSize(16);
    close_->setButtonSize(28);
    close_->setToolTip(S::current().common_close());
    connect(close_, &QAbstractButton::clicked, this, &NXPageGuideWidget::closeGuide);
    header->addWidget(close_, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(header);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(2);
    column->addLayout(items_);
    rebuildItems(items);
    applyStyle();
    card_->setVisible(show_);
}

int NXPageGuideWidget::itemCount() const
{
    return items_->count();
}

// A closed guide takes the new texts too but stays closed, as `show_` is not touched.
void NXPageGuideWidget::setTexts(const QString &title, const QStringList &items)
{
    title_->setText(title);
    rebuildItems(items);
}

void NXPageGuideWidget::rebuildItems(const QStringList &items)
{
    // `takeAt` hands over the layout item, which does not own its widget, so both are deleted.
    while (QLayoutItem *item = items_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One tip stands without a dot; with two or more, each gets one.
    const bool dots = items.size() > 1;
    for (const QString &text : items)
        items_->addWidget(new GuideItemDotWidget(text, dots, card_));
}

void NXPageGuideWidget::closeGuide()
{
    // A second call returns here and does not write the flag again.
    if (!show_)
        return;
    show_ = false;
    card_->hide();
    layout()->setContentsMargins(closedMargin_);
    updateGeometry();
    // The frame belongs to this widget and not to the hidden card, so a repaint is needed to
    // remove it; `paintEvent` draws nothing once `show_` is false.
    update();
    KV::saveUserBool(settingKey_, false);
}

QRect NXPageGuideWidget::cardRect() const
{
    return card_->geometry();
}

void NXPageGuideWidget::applyStyle()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.bodyMedium;
    title.pixelSize += 1;
    title.weight = QFont::Bold;
    title.color = theme.textMain;
    styleText(title_, title);
    close_->setIconColor(theme.hintColor);
    close_->setCircleColor(theme.canvasColor);
}

void NXPageGuideWidget::paintEvent(QPaintEvent *)
{
    if (!show_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    p.setPen(QPen(theme.dividerColor, 1));
    p.setBrush(theme.cardColor);
    // The half-unit inset keeps the pen, 1 wide, inside the card: for a card 300 wide the line is
    // centred on 0.5 and 299.5 and covers 0 to 300.
    p.drawRoundedRect(QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void NXPageGuideWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyStyle();
    // Only the tooltip is looked up here; the title and tips were passed in as finished texts and
    // change through `setTexts`.
    if (event->type() == QEvent::LanguageChange)
        close_->setToolTip(S::current().common_close());
    QWidget::changeEvent(event);
}
