#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// A fractional offset (in units of the animated panel's own size) driven by a controller that
// runs from 0 to 1 (a `QVariantAnimation` owned by the caller), along an ease-in-out curve: at 0
// the panel lies `begin` panel sizes away from its place, at 1 in its place.
class PanelOffsetAnimation : public QObject
{
    Q_OBJECT
public:
    PanelOffsetAnimation(QVariantAnimation *controller, QPointF begin);

    // The offset at the controller's current value, and at `t` (0..1).
    QPointF value() const;
    QPointF valueAt(double t) const;
    // Moves `panel` from `home` by the offset (times the panel's size) on every step.
    void drive(QWidget *panel, QPoint home);

private:
    QPointer<QVariantAnimation> controller_;
    QPointF begin_;
};

// The two slides of panels.
class AnimationUtils
{
public:
    // From one panel height below its place (0, 1) to its place.
    static PanelOffsetAnimation *buildBottomUpPanelAnim(QVariantAnimation *controller);
    // From one panel height above its place (0, -1) to its place.
    static PanelOffsetAnimation *buildDropDownPanelAnim(QVariantAnimation *controller);
};
