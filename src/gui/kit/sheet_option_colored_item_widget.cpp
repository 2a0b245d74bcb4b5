/*
 * Builds a tinted option card in two layers: the outer widget gives the margins, and the button
 * inside it paints the background and holds picture, texts and marks in a row. The labels let the
 * mouse through, so a press on them reaches the button, whose click runs `onTap`. The tint is
 * chosen once in the constructor and handed by value to the card and to the style callbacks.
 */
#include "gui/kit/sheet_option_colored_item_widget.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tinted, tappable card.
class ColoredCard : public QAbstractButton
{
public:
    explicit ColoredCard(QColor color)
        : color_(std::move(color))
    {
        guardOwnDoubleClicks(this);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, which `paintEvent` needs as
        // it reads `underMouse()`.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A press outranks the hover, as the pointer is normally over a pressed card too.
        const double alpha = isDown() ? 0.2 : (underMouse() ? 0.14 : 0.1);
        p.setBrush(withOpacity(color_, alpha));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // Reached by Tab, the card shows the keys' outline (Space or Enter press it).
        if (hasKeyboardFocus(this))
            paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 12);
    }

private:
    QColor color_;
};

} // namespace

SheetOptionColoredItemWidget::SheetOptionColoredItemWidget(ColoredOptionArgs args, QWidget *parent)
    : QWidget(parent)
    , args_(std::move(args))
{
    // An invalid colour, the default of `ColoredOptionArgs`, means the theme's secondary colour.
    const QColor color
        = args_.color.isValid() ? args_.color : AppTheme::current().colorScheme.secondary;
    auto *outer = new QVBoxLayout(this);
    // The gap between stacked cards is the next card's top margin, so only the last one needs
    // space below; a bottom margin on each would make the gaps 32 instead of 16.
    outer->setContentsMargins(16, 16, 16, args_.isLast ? 16 : 0);
    auto *card = new ColoredCard(color);
    card_ = card;
    outer->addWidget(card);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    // The picture's address wins over the glyph; with neither, the texts move up to the card's
    // left padding.
    if (!args_.iconUrl.isEmpty())
        row->addWidget(new NetworkImageWrapper(args_.iconUrl, 32, 32));
    else if (!args_.icon.isEmpty())
        row->addWidget(new ThemedGlyph(args_.icon, 32, [color] { return color; }));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ThemedLabel(args_.title, [color] {
        TextStyle style = AppTheme::current().bodyLarge;
        style.weight = QFont::Bold;
        style.color = color;
        return style;
    });
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setWordWrap(true);
    texts->addWidget(title_);
    if (!args_.hint.isEmpty()) {
        // The callback holds its own copy of the style, so it does not reach back into this
        // widget. Even a given style keeps only its font settings: the card's colour replaces its
        // colour.
        const std::optional<TextStyle> hintStyle = args_.hintStyle;
        hint_ = new ThemedLabel(args_.hint, [color, hintStyle] {
            TextStyle style = hintStyle.value_or(AppTheme::current().bodySmall);
            style.color = color;
            return style;
        });
        hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hint_->setWordWrap(true);
        texts->addWidget(hint_);
    }
    // The stretch gives the texts the spare width and so holds the check mark and the arrow at the
    // right end.
    row->addLayout(texts, 1);
    if (args_.marked)
        row->addWidget(new ThemedGlyph(Icons::kCheckCircle, 22, [color] { return color; }));
    if (args_.arrow)
        row->addWidget(new ThemedGlyph(Icons::kChevronRight, 20, [color] { return color; }));
    connect(card, &QAbstractButton::clicked, this, [this] {
        if (args_.onTap)
            args_.onTap();
    });
}
