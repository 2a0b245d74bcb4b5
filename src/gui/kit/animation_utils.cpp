/*
 * Slides a panel into place: the controller's progress is eased, turned into a fraction of the
 * panel's size and added to its home position on every step.
 */
#include "gui/kit/animation_utils.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

PanelOffsetAnimation::PanelOffsetAnimation(QVariantAnimation *controller, QPointF begin)
    : QObject(controller)
    , controller_(controller)
    , begin_(begin)
{ }

QPointF PanelOffsetAnimation::valueAt(double t) const
{
    // At t 0.25 the curve gives 0.0625, so a begin of (0, 1) leaves 0.9375: a panel 400 high lies
    // 375 below its place.
    const double eased
        = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
    return begin_ * (1.0 - eased);
}

QPointF PanelOffsetAnimation::value() const
{
    // Without a controller the panel counts as arrived.
    return valueAt(controller_ ? controller_->currentValue().toDouble() : 1.0);
}

void PanelOffsetAnimation::drive(QWidget *panel, QPoint home)
{
    if (!controller_)
        return;
    QPointer<QWidget> target(panel);
    const auto place = [this, target, home] {
        if (!target)
            return;
        const QPointF off = value();
        target->move(home
            + QPoint(static_cast<int>(off.x() * target->width()),
                static_cast<int>(off.y() * target->height())));
    };
    connect(controller_, &QVariantAnimation::valueChanged, panel, place);
    // Placed at once, so the panel does not wait at home for the first step.
    place();
}

PanelOffsetAnimation *AnimationUtils::buildBottomUpPanelAnim(QVariantAnimation *controller)
{
    return new PanelOffsetAnimation(controller, QPointF(0, 1));
}

PanelOffsetAnimation *AnimationUtils::buildDropDownPanelAnim(QVariantAnimation *controller)
{
    return new PanelOffsetAnimation(controller, QPointF(0, -1));
}
