/*
 * Paints a looping column of numbers and turns clicks, drags and wheel turns into a selected
 * value. While a drag runs, only offset_ changes and paintEvent() shifts the rows by it; value_
 * stays put until the button is released. Clicks, drags, wheel turns and stepBy() all end in
 * settle(), which clears the offset, wraps the value and emits valueChanged if it differs.
 * setValue() and setRange() clamp instead of wrapping and emit nothing.
 */
#include "gui/pickers/number_wheel.h"

#include "gui/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

NumberWheel::NumberWheel(int minimum, int maximum, int value, QWidget *parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
    , value_(std::clamp(value, minimum, maximum))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NumberWheel::sizeHint() const
{
    return { 100, kRowHeight * kRowsShown };
}

// Maps any integer into the range by looping; the maximum must not be below the minimum. Adding
// count before the second remainder handles values below the minimum, as % keeps the sign in C++.
// For 1 to 12, the value 0 gives -1, then 11, and so 12; the value 13 gives 1.
int NumberWheel::wrap(int value) const
{
    const int count = maximum_ - minimum_ + 1;
    return minimum_ + (((value - minimum_) % count) + count) % count;
}

void NumberWheel::setValue(int value)
{
    value_ = std::clamp(value, minimum_, maximum_);
    offset_ = 0;
    update();
}

void NumberWheel::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    // A day wheel on 31 whose maximum drops to 30 moves to 30 without a signal, so the caller has
    // to read value() afterwards if it depends on it.
    value_ = std::clamp(value_, minimum_, maximum_);
    update();
}

void NumberWheel::setLabel(std::function<QString(int)> label)
{
    label_ = std::move(label);
    update();
}

void NumberWheel::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void NumberWheel::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    update();
}

QString NumberWheel::labelOf(int value) const
{
    if (label_)
        return label_(value);
    // Pads to the digit count of the maximum: with a maximum of 59, 7 becomes "07".
    const int width = static_cast<int>(QString::number(maximum_).size());
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The common end of every user move. An unchanged value still needs a repaint, because a short
// drag may have left the rows shifted. The signal comes last, so a handler that calls value() gets
// the new one.
void NumberWheel::settle(int value)
{
    offset_ = 0;
    const int wrapped = wrap(value);
    if (wrapped == value_) {
        update();
        return;
    }
    value_ = wrapped;
    update();
    Q_EMIT valueChanged(value_);
}

void NumberWheel::stepBy(int steps)
{
    settle(value_ + steps);
}

void NumberWheel::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int middleTop = (height() - kRowHeight) / 2;
    // The band that marks the middle row.
    painter.fillRect(QRect(0, middleTop, width(), kRowHeight), theme.canvasColor);

    TextStyle style;
    style.pixelSize = 20;
    painter.setFont(style.font());
    const QFontMetrics metrics(painter.font());
    // Splits the drag into whole rows and a rest from 0 up to 42. Rounding down keeps the rest
    // positive for upward drags too: an offset of -10 gives whole -1 and fraction 32, so row 0
    // shows the next value 32 below the middle and row -1 shows value_ 10 above it.
    const int whole = static_cast<int>(std::floor(offset_ / kRowHeight));
    const double fraction = offset_ - whole * kRowHeight;
    // One row more than is visible on either side: when the rows are shifted down, row -3 fills
    // the gap at the top.
    for (int row = -3; row <= 3; ++row) {
        const int value = wrap(value_ - whole + row);
        const QRectF box(0, middleTop + row * kRowHeight + fraction, width(), kRowHeight);
        // A row counts as selected only while it is practically aligned with the band, so between
        // two rows everything is drawn in the hint colour.
        const bool selected = row == 0 && std::abs(fraction) < 0.5;
        const QString text = labelOf(value);
        QRectF textBox = box.adjusted(12, 0, -12, 0);
        if (selected && highlighted_) {
            const double textWidth = metrics.horizontalAdvance(text) + 8;
            const double textHeight = metrics.height() + 4;
            double left = textBox.left();
            if (alignment_ & Qt::AlignRight)
                left = textBox.right() - textWidth;
            else if (alignment_ & Qt::AlignHCenter)
                left = textBox.center().x() - textWidth / 2;
            const QRectF chip(left, box.center().y() - textHeight / 2, textWidth, textHeight);
            QPainterPath path;
            path.addRoundedRect(chip, 4, 4);
            painter.fillPath(path, theme.colorScheme.secondary);
            painter.setPen(theme.colorScheme.onSecondary);
            painter.drawText(chip, Qt::AlignCenter, text);
            continue;
        }
        painter.setPen(selected ? theme.textMain : theme.hintColor);
        painter.drawText(textBox, static_cast<int>(alignment_ | Qt::AlignVCenter), text);
    }
}

void NumberWheel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    pressY_ = event->position().y();
    offset_ = 0;
}

void NumberWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    offset_ = event->position().y() - pressY_;
    update();
}

void NumberWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    dragging_ = false;
    const double moved = event->position().y() - pressY_;
    // Less than 4 pixels of movement counts as a click, so a slightly unsteady hand still selects
    // the row under the pointer.
    if (std::abs(moved) < 4) {
        // A click on a row above or below the middle one selects it.
        const int row = static_cast<int>(
            std::floor((event->position().y() - (height() - kRowHeight) / 2.0) / kRowHeight));
        // At a height of 210 the middle row starts at 84: a click at y 150 gives row 1, the next
        // value, and one at y 60 gives row -1. Rounding towards zero would take that second click
        // for the middle row.
        settle(value_ + row);
        return;
    }
    // Dragging down shows earlier values.
    settle(value_ - static_cast<int>(std::lround(moved / kRowHeight)));
}

void NumberWheel::wheelEvent(QWheelEvent *event)
{
    // Fine-grained devices send parts of a 120-unit notch, so the rest is kept between events.
    // Three turns of 50 make 150: one step, with 30 left over. Turning up goes to earlier values.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    if (steps != 0) {
        wheelRemainder_ -= steps * 120;
        settle(value_ - steps);
    }
    // Accepted even when no step was due, so that a scrolling parent does not move along with the
    // wheel.
    event->accept();
}
