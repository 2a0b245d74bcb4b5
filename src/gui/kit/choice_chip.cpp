/*
 * Sizes and paints a picker's chip and runs its handler on a press. The mark changes both the
 * colours and the font, and sizeHint and paintEvent take that font from chipFont, so the measured
 * and the drawn text agree. The chip does not mark itself when pressed; its owner calls setMarked.
 */
#include "gui/kit/choice_chip.h"

#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

NXChoiceChip::NXChoiceChip(
    const QString &text, std::function<void()> onTap, Style style, QWidget *parent)
    : QAbstractButton(parent)
    , onTap_(std::move(onTap))
    , style_(style)
{
    guardOwnDoubleClicks(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // A mouse press leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void NXChoiceChip::setMarked(bool marked)
{
    if (marked_ == marked)
        return;
    marked_ = marked;
    // Marked text is bold and may change size, so the layout must ask for the width again.
    updateGeometry();
    update();
}

QFont NXChoiceChip::chipFont() const
{
    TextStyle textStyle;
    // The small size applies only while unmarked; marking such a chip brings back the style's
    // fontSize.
    textStyle.pixelSize = style_.hintWhenUnmarked && !marked_ ? 12 : style_.fontSize;
    textStyle.weight = marked_ ? QFont::Bold : QFont::Normal;
    return textStyle.font();
}

QSize NXChoiceChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    // A text 50 wide with a padding of 12 asks for 50 + 24 + 2 = 76.
    return { metrics.horizontalAdvance(text()) + 2 * style_.paddingH + 2, style_.height };
}

void NXChoiceChip::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    const QColor accent = theme.colorScheme.secondary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 wide border falls on whole pixels and is not cut at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, style_.radius, style_.radius);

    QColor fill = theme.canvasColor;
    QColor textColor = style_.hintWhenUnmarked || style_.hintColourWhenUnmarked ? theme.hintColor
                                                                                : theme.textMain;
    // An invalid colour stands for no border and is tested before drawing.
    QColor border = style_.bordered ? theme.dividerColor : QColor();
    if (marked_) {
        if (style_.filled) {
            fill = accent;
            textColor = Qt::white;
        } else {
            fill = accent;
            fill.setAlphaF(0.2);
            textColor = accent;
            if (style_.bordered)
                border = fill;
        }
    }
    // Disabling fades only the text; the fill and border keep their colours.
    if (!isEnabled())
        textColor.setAlphaF(0.38);
    painter.fillPath(path, fill);
    if (border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    painter.setPen(textColor);
    painter.setFont(chipFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
    // The keys' mark (a chip takes them by Tab only).
    if (hasKeyboardFocus(this))
        paintFocusOutline(painter, box, std::min<double>(style_.radius, box.height() / 2));
}
