/*
 * Draws small text labels. A callback given to `bindTextStyle` supplies font and text colour, and
 * each paintEvent here paints a rounded background; CupertinoSegItem has none and leaves all
 * painting to QLabel. NXLabelWidget also draws its own text, while ColoredLabel and
 * StatusBadgeWidget paint the fill first and let QLabel put the text on top. ColoredLabel and
 * BaseListLabelWidget wrap a fixed colour in a callback, so fixed and theme colours share one
 * path.
 */
#include "gui/kit/nx_label_widget.h"

#include "gui/kit/decoration.h"
#include "gui/kit/themed_label.h"

#include <QPainter>

NXLabelWidget::NXLabelWidget(
    const QString &text, double rightMargin, bool normalSize, QWidget *parent)
    : QLabel(text, parent)
    , rightMargin_(rightMargin)
{
    setTextFormat(Qt::PlainText);
    bindTextStyle(this, [normalSize] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color = AppTheme::current().hintColor;
        if (!normalSize)
            style.pixelSize = 10;
        return style;
    });
    // The right margin holds 3 inside the box plus the gap after it: a `rightMargin_` of 4 gives
    // 7. paintEvent repeats the 3 and 1 by hand, so both places must change together.
    setContentsMargins(3, 1, 3 + static_cast<int>(rightMargin_), 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// QLabel::paintEvent is not called, because QLabel cuts a long text without an ellipsis. Only the
// painted string is shortened; `text()` stays whole.
void NXLabelWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, -rightMargin_, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(AppTheme::current().hintColor, 0.15));
    p.drawRoundedRect(box, 2, 2);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRectF textBox = box.adjusted(3, 1, -3, -1);
    p.drawText(textBox, Qt::AlignCenter,
        fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(textBox.width())));
}

ColoredLabel::ColoredLabel(const QString &text, const QColor &color, QMargins margin,
    std::optional<TextStyle> textStyle, QWidget *parent)
    : ColoredLabel(
        text, [color] { return color; }, margin,
        [textStyle, color] {
            // A given style is returned unchanged on every call; without one the text colour is
            // derived from the fixed `color`.
            if (textStyle)
                return *textStyle;
            TextStyle style = AppTheme::current().bodySmall;
            style.color = readableTextColorOn(color);
            return style;
        },
        parent)
{ }

ColoredLabel::ColoredLabel(const QString &text, std::function<QColor()> color, QMargins margin,
    std::function<TextStyle()> textStyle, QWidget *parent)
    : QLabel(text, parent)
    , color_(std::move(color))
    , margin_(margin)
{
    setTextFormat(Qt::PlainText);
    bindTextStyle(this, std::move(textStyle));
    // `margin` lies outside the painted box, the 4 and 1 inside it: a margin of 0, 0, 4, 0 becomes
    // 4, 1, 8, 1. paintEvent takes off `margin_` alone.
    setContentsMargins(margin + QMargins(4, 1, 4, 1));
    setAlignment(Qt::AlignCenter);
}

void ColoredLabel::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before QLabel::paintEvent opens its own, as a widget can
        // have only one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Called on every paint, so the callback must not be empty and what it captures must
        // outlive the label.
        p.setBrush(color_());
        p.drawRoundedRect(QRectF(rect().marginsRemoved(margin_)), 2, 2);
    }
    QLabel::paintEvent(event);
}

QColor BaseListLabelWidget::backgroundOf(const QColor &color, bool solid, bool dark)
{
    return solid ? color : withOpacity(color, dark ? 0.35 : 0.12);
}

QColor BaseListLabelWidget::textColorOf(const QColor &color, bool solid)
{
    return solid ? QColor(Qt::white) : color;
}

BaseListLabelWidget::BaseListLabelWidget(
    const QString &text, std::function<QColor()> color, Options options, QWidget *parent)
    : ColoredLabel(
        text,
        [color, solid = options.solid] { return backgroundOf(color(), solid, isDarkTheme()); },
        options.spacing.value_or(kDefaultSpacing),
        [color, solid = options.solid] {
            TextStyle style = AppTheme::current().bodySmall;
            style.pixelSize = 10;
            style.color = textColorOf(color(), solid);
            return style;
        },
        parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

BaseListLabelWidget::BaseListLabelWidget(
    const QString &text, const QColor &color, Options options, QWidget *parent)
    : BaseListLabelWidget(
        text, [color] { return color; }, options, parent)
{ }

// The spaces become part of the label's text, so `text()` returns them too.
StatusBadgeWidget::StatusBadgeWidget(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(QLatin1Char(' ') + text + QLatin1Char(' '), parent)
    , color_(color)
{
    setTextFormat(Qt::PlainText);
    bindTextStyle(this, [] {
        TextStyle style = AppTheme::current().bodySmall;
        style.pixelSize = 12;
        style.color = Qt::white;
        return style;
    });
    setContentsMargins(4, 1, 4, 1);
    setAlignment(Qt::AlignCenter);
}

void StatusBadgeWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // The radius stops at half the height, which gives a low badge fully round ends: 20 high
        // gives 10, and 24 is reached at a height of 48.
        const double r = std::min(24.0, height() / 2.0);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    QLabel::paintEvent(event);
}

CupertinoSegItem::CupertinoSegItem(const QString &text, bool compact, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    const int pad = compact ? 8 : 12;
    setContentsMargins(pad, 0, pad, 0);
    bindTextStyle(this, [compact] {
        TextStyle style = AppTheme::current().bodyMedium;
        if (compact)
            style.pixelSize = 12;
        return style;
    });
}
