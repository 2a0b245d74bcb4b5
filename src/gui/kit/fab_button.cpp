/*
 * Draws a round button with a plus and tells a short press from a long one. A mouse press starts a
 * single-shot timer: if the release comes first the timer stops and the ordinary click runs one
 * callback, and if the timer runs out first the other callback runs while the mouse is still down.
 * A flag cleared at each mouse press carries that outcome to the click handler, and either
 * callback may be empty.
 */
#include "gui/kit/fab_button.h"

#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/icons.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

FabButton::FabButton(std::function<void()> onPressed, std::function<void()> onLongPress,
    const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , onPressed_(std::move(onPressed))
    , onLongPress_(std::move(onLongPress))
    , longPress_(new QTimer(this))
{
    guardOwnDoubleClicks(this);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    longPress_->setSingleShot(true);
    longPress_->setInterval(500);
    connect(longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        // Raised here, the button usually emits no click on release, but moving the held mouse
        // over it sets it down again, so the click handler checks the flag as well.
        setDown(false);
        if (onLongPress_)
            onLongPress_();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!longPressed_ && onPressed_)
            onPressed_();
    });
}

QSize FabButton::sizeHint() const
{
    return { 56 + 24, 56 + 24 }; // 12 of space around the button
}

void FabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QRectF circle(12, 12, 56, 56);
    paintCircleShadow(&p, circle);
    QColor fill = theme.colorScheme.secondary;
    if (isDown())
        fill = fill.darker(112);
    else if (underMouse())
        fill = fill.darker(106);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    // An inset of 14 on each side leaves 56 - 28 = 28 for the plus.
    Icons::paint(&p, circle.adjusted(14, 14, -14, -14), Icons::kAdd, theme.colorScheme.onSecondary);
}

void FabButton::mousePressEvent(QMouseEvent *event)
{
    longPressed_ = false;
    longPress_->start();
    QAbstractButton::mousePressEvent(event);
}

void FabButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped before the base class emits the click: a callback that runs its own event loop could
    // otherwise let the timer fire during it.
    longPress_->stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void FabButton::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click is the desktop's long press.
    if (onLongPress_)
        onLongPress_();
    event->accept();
}

FabButton *buildFabButton(
    std::function<void()> onPressed, std::function<void()> onLongPress, const QString &label)
{
    // Made without a parent, so the caller owns the button until a parent or a layout takes it.
    return new FabButton(std::move(onPressed), std::move(onLongPress), label);
}
