/*
 * Paints a rounded track and, over it, a bar that takes the stored fraction of the widget's width.
 * The setters ask for a repaint only when the value changes, and painting reads the theme afresh.
 */
#include "gui/kit/linear_percent_view.h"

#include "gui/kit/decoration.h"

#include <QPainter>

#include <algorithm>

LinearPercentView::LinearPercentView(double fraction, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , fraction_(std::clamp(fraction, 0.0, 1.0))
    , color_(color)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearPercentView::setFraction(double fraction)
{
    // Compared after clamping: on a full bar 1.5 becomes 1.0 and causes no repaint.
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    if (clamped == fraction_)
        return;
    fraction_ = clamped;
    update();
}

void LinearPercentView::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QSize LinearPercentView::sizeHint() const
{
    return { 120, 4 };
}

void LinearPercentView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(AppTheme::current().hintColor, 0.15));
    p.drawRoundedRect(QRectF(rect()), 2, 2);
    // At 0 only the track is left; at 0.25 a view 120 wide gets a bar 30 wide.
    if (fraction_ > 0) {
        p.setBrush(color_);
        p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 2, 2);
    }
}

LinearPercentView *buildLinearPercentView(double fraction, const QColor &color)
{
    return new LinearPercentView(fraction, color);
}
