/*
 * Paints a chevron icon over a fixed square widget, reading the theme's hint colour at each paint
 * when no valid colour was given.
 */
#include "gui/kit/arrow_indicator_right_widget.h"

#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>

ArrowIndicatorRightWidget::ArrowIndicatorRightWidget(
    double size, const QColor &color, bool right, QWidget *parent)
    : QWidget(parent)
    , size_(size > 0 ? size : 17)
    , color_(color)
    , right_(right)
{
    // Mouse events pass through to the widget beneath, so the arrow never swallows a tap meant for
    // its row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QColor ArrowIndicatorRightWidget::color() const
{
    return color_.isValid() ? color_ : AppTheme::current().hintColor;
}

void ArrowIndicatorRightWidget::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QSize ArrowIndicatorRightWidget::sizeHint() const
{
    // Fractional sizes round up so the icon isn't cramped: 17.5 gives an 18 by 18 square.
    const int s = static_cast<int>(std::ceil(size_));
    return { s, s };
}

void ArrowIndicatorRightWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Icons::paint(&p, QRectF(rect()), right_ ? Icons::kChevronRight : Icons::kChevronDown, color());
}

ArrowIndicatorRightWidget *buildArrowIndicator(const QColor &color)
{
    return new ArrowIndicatorRightWidget(20, color, true);
}
