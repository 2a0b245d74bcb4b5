/*
 * Keeps a bar over the lower edge of a scroll area and slides it out of view and back. The scroll
 * watcher calls `setShown`, which drives `offset_` to its target by animation or at once. `place`
 * turns `offset_` into the bar's geometry, so it has to run after each change of the offset or of
 * the scroll area's size.
 */
#include "gui/cycle/floating_bottom_bar.h"

#include "gui/kit/buttons.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"

#include <QScrollArea>
#include <QVariantAnimation>

namespace {

constexpr int kFloatingBarSlideMs = 250;

} // namespace

FloatingBottomBar::FloatingBottomBar(QWidget *content, QWidget *host, QScrollArea *scroll)
    : QObject(host)
    , scroll_(scroll)
    , bar_(new BottomPanelWrapper(content, host))
    , anim_(new QVariantAnimation(this))
{
    bar_->raise();
    anim_->setDuration(kFloatingBarSlideMs);
    anim_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        offset_ = value.toDouble();
        place();
    });
    auto *scrollHide = new ScrollHideViewWrapper(this);
    scrollHide->init(scroll_, [this](bool visible) { setShown(visible); });
}

void FloatingBottomBar::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    anim_->stop();
    const double target = shown ? 0.0 : 1.0;
    if (!Navigator::animationsEnabled()) {
        offset_ = target;
        place();
        return;
    }
    // From where the bar is, so that a turn halfway through a slide does not jump.
    anim_->setStartValue(offset_);
    anim_->setEndValue(target);
    anim_->start();
}

void FloatingBottomBar::place()
{
    const QRect area = scroll_->geometry();
    const int height = bar_->sizeHint().height();
    // `bottom()` is the last row inside the area, hence the + 1. With `bottom()` 599 and a bar 60
    // high, the top is at 540 for offset 0, 570 for 0.5 and 600 for 1.
    bar_->setGeometry(
        area.left(), area.bottom() + 1 - height + qRound(offset_ * height), area.width(), height);
}
