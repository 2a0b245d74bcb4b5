/*
 * Paints a chip by hand from a glyph, a label and a check mark, and runs a callback when clicked.
 * The setters store a part of the look and ask for a repaint, and for a new layout where the width
 * can change. sizeHint() and paintEvent() go through the same parts in the same order, so a width
 * changed in one has to change in the other. The tint and fill colours double as switches: a valid
 * colour turns its look on.
 */
#include "gui/bill/editor/add_bill_action_chip.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kChipPaddingH = 12;
constexpr int kChipGlyphSize = 18;
constexpr int kChipGap = 4;

} // namespace

AddBillActionChip::AddBillActionChip(std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab (an outline), not taken by a click; Enter or Space press it.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void AddBillActionChip::setLabel(const QString &text)
{
    // Setting the same text again costs neither a layout nor a repaint.
    if (text == this->text())
        return;
    setText(text);
    updateAccessibleName();
    updateGeometry();
    update();
}

void AddBillActionChip::setSemanticLabel(const QString &label)
{
    semanticLabel_ = label;
    updateAccessibleName();
}

void AddBillActionChip::setGlyph(const QString &glyph, const QColor &color)
{
    glyph_ = glyph;
    glyphColor_ = color;
    updateGeometry();
    update();
}

void AddBillActionChip::setActive(const QColor &tint, const QString &checkTooltip)
{
    tint_ = tint;
    // An empty tooltip leaves the one set earlier in place.
    if (!checkTooltip.isEmpty())
        setToolTip(checkTooltip);
    updateGeometry();
    update();
}

void AddBillActionChip::setFilled(const QColor &background, const QColor &text)
{
    // Only colours change here, so the size needs no update. An invalid background ends the filled
    // look.
    fill_ = background;
    fillText_ = text;
    update();
}

void AddBillActionChip::updateAccessibleName()
{
    // The test is for null, not empty: an empty but non-null semantic label is used as it is.
    setAccessibleName(semanticLabel_.isNull() ? text() : semanticLabel_);
}

// Used for both measuring and painting, since the bold weight of an active chip makes the label
// wider.
QFont AddBillActionChip::labelFont() const
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize = 13;
    if (isActive())
        style.weight = QFont::Bold;
    return style.font();
}

QSize AddBillActionChip::sizeHint() const
{
    // A glyph with a 60 pixel label takes 24 + 60 + 18 + 4 = 106, and a check mark adds 22. A
    // glyph alone takes 42, without the gap.
    const QFontMetrics metrics(labelFont());
    int width = 2 * kChipPaddingH;
    if (!text().isEmpty())
        width += std::min(metrics.horizontalAdvance(text()), kMaxLabelWidth);
    if (!glyph_.isEmpty())
        width += kChipGlyphSize + (text().isEmpty() ? 0 : kChipGap);
    if (isActive())
        width += kChipGap + kChipGlyphSize;
    return { width, kHeight };
}

void AddBillActionChip::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one pixel border lies on whole pixels and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor background = theme.cardColor;
    QColor textColor = theme.textMain;
    QColor border = theme.dividerColor;
    // The filled look wins over the tint for box and label; the bold font and the check mark still
    // follow isActive().
    if (isFilled()) {
        background = fill_;
        textColor = fillText_;
        border = fill_;
    } else if (isActive()) {
        background = withOpacity(tint_, 0.2);
        textColor = tint_;
        border = Qt::transparent;
    }
    p.setPen(QPen(border, 1));
    p.setBrush(background);
    p.drawRoundedRect(box, 8, 8);

    // x moves right past each part drawn, starting after the left padding.
    qreal x = kChipPaddingH;
    const qreal glyphTop = (height() - kChipGlyphSize) / 2.0;
    if (!glyph_.isEmpty()) {
        Icons::paint(&p, QRectF(x, glyphTop, kChipGlyphSize, kChipGlyphSize), glyph_,
            glyphColor_.isValid() ? glyphColor_ : textColor);
        x += kChipGlyphSize + (text().isEmpty() ? 0 : kChipGap);
    }
    if (!text().isEmpty()) {
        p.setFont(labelFont());
        p.setPen(textColor);
        const QFontMetrics metrics(labelFont());
        const int width = std::min(metrics.horizontalAdvance(text()), kMaxLabelWidth);
        p.drawText(QRectF(x, 0, width, height()), Qt::AlignVCenter | Qt::AlignLeft,
            metrics.elidedText(text(), Qt::ElideRight, kMaxLabelWidth));
        x += width;
    }
    if (isActive())
        Icons::paint(&p, QRectF(x + kChipGap, glyphTop, kChipGlyphSize, kChipGlyphSize),
            Icons::kDone, tint_);
    if (hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()), 8);
}

void AddBillActionChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
