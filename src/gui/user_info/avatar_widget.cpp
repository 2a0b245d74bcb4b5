/*
 * Paints two translucent rings and leaves the middle to a child CircleImage. The sizes and
 * positions all follow from the diameter and `kRing`.
 */
#include "gui/user_info/avatar_widget.h"

#include "gui/kit/circle_image.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The person shown without an avatar.
const QColor kNoAvatar(0xBD, 0xBD, 0xBD);

// The band between two circles around `center`.
QPainterPath ring(QPointF center, double outer, double inner)
{
    // A point within the inner circle lies in both ellipses, and the odd-even rule leaves such
    // points unfilled.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(center, outer, outer);
    path.addEllipse(center, inner, inner);
    return path;
}

} // namespace

AvatarWidget::AvatarWidget(
    const QColor &ringColor, int diameter, const QString &address, QWidget *parent)
    : QWidget(parent)
    , ringColor_(ringColor)
    , diameter_(diameter)
    , address_(address)
    , picture_(
          new CircleImage(diameter, Qt::white, address, address.isEmpty() ? kNoAvatar : QColor(),
              address.isEmpty() ? QStringLiteral("person") : QString(), QString(), this))
{
    setObjectName(QStringLiteral("avatarWidget"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(outerSize(diameter), outerSize(diameter));
    // The child starts two rings in, at 12. With a diameter of 100 it spans 12 to 112 of a view of
    // 124.
    picture_->move(2 * kRing, 2 * kRing);
}

QSize AvatarWidget::sizeHint() const
{
    return { outerSize(diameter_), outerSize(diameter_) };
}

void AvatarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF center(width() / 2.0, height() / 2.0);
    const double picture = diameter_ / 2.0;
    QColor inner = ringColor_;
    inner.setAlphaF(0.4);
    QColor outer = ringColor_;
    outer.setAlphaF(0.2);
    // For a diameter of 100 the bands run from radius 50 to 56 and from 56 to 62, half of 124. As
    // they do not overlap, their opacities do not add up.
    p.fillPath(ring(center, picture + kRing, picture), inner);
    p.fillPath(ring(center, picture + 2 * kRing, picture + kRing), outer);
}
