/*
 * Shows one page at a time out of a row of pages, and slides between them by animation or by a
 * horizontal wheel or touchpad swipe. The whole layout follows from `position_`, a fractional page
 * index: the animation and the swipe both go through `setPosition`, which places the pages and
 * builds those that come into view. `current_` is the page at rest or the target of a slide.
 * `wheelEvent` gathers a swipe and `endSwipe` settles it on a page. `pageChanged` is sent only for
 * a swipe that changed the page, not for `animateToPage` or `jumpToPage`.
 */
#include "gui/kit/page_view.h"

#include "gui/navigation/navigator.h"

#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The CSS "ease" curve.
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Logical pixels of one notch of a wheel without pixel deltas.
constexpr double kPixelsPerNotch = 40;

} // namespace

// The count is at least 1 and the first page is clamped into range: a count of 0 with page 3 gives
// one page, shown at index 0.
NXPageView::NXPageView(int count, PageBuilder builder, int initialPage, QWidget *parent)
    : QWidget(parent)
    , count_(std::max(count, 1))
    , builder_(std::move(builder))
    , current_(std::clamp(initialPage, 0, count_ - 1))
    , position_(current_)
    , animation_(new QVariantAnimation(this))
    , swipeEnd_(new QTimer(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    pages_.resize(count_);
    animation_->setEasingCurve(easeCurve());
    connect(animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setPosition(value.toDouble()); });
    swipeEnd_->setSingleShot(true);
    swipeEnd_->setInterval(kSwipeEndMs);
    connect(swipeEnd_, &QTimer::timeout, this, &NXPageView::endSwipe);
    // This sends `pageBuilt` before a caller can connect to the new object; the first page is
    // reached through `pageAt`.
    ensurePage(current_);
    setPosition(position_);
}

QWidget *NXPageView::pageAt(int index) const
{
    return index >= 0 && index < count_ ? pages_[index].data() : nullptr;
}

// True during a timed slide only, not while a swipe is moving the pages.
bool NXPageView::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

// Returns null only for an index out of range. A missing builder, or one that returns null, gives
// an empty widget, so callers can rely on a page.
QWidget *NXPageView::ensurePage(int index)
{
    if (index < 0 || index >= count_)
        return nullptr;
    if (pages_[index])
        return pages_[index];
    QWidget *page = builder_ ? builder_(index) : nullptr;
    if (!page)
        page = new QWidget;
    page->setParent(this);
    pages_[index] = page;
    Q_EMIT pageBuilt(index, page);
    // Placed by the next position; shown only once it is in view.
    page->setGeometry(QRect(QPoint(width() * 2, 0), size()));
    return page;
}

void NXPageView::setPosition(double position)
{
    position_ = std::clamp(position, 0.0, double(count_ - 1));
    const int w = width();
    for (int i = 0; i < count_; ++i) {
        const double distance = i - position_;
        // At position 1.25 and width 400, page 1 lies at -100 and page 2 at 300, both in view. At
        // position 1 the neighbours are exactly 1 away and stay hidden and unbuilt; the tolerance
        // keeps rounding noise from showing them.
        const bool inView = std::abs(distance) < 1.0 - 1e-9;
        QWidget *page = inView ? ensurePage(i) : pages_[i].data();
        if (!page)
            continue;
        page->setGeometry(QRect(int(std::lround(distance * w)), 0, w, height()));
        page->setVisible(inView);
    }
}

void NXPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The position counts in pages and not pixels, so the same value gives the right places at the
    // new width.
    setPosition(position_);
}

void NXPageView::slideTo(int index, int durationMs)
{
    // Stopped first, or a running slide would go on setting the position. The new slide starts
    // from wherever the pages stand now.
    animation_->stop();
    ensurePage(index);
    if (durationMs <= 0 || !Navigator::animationsEnabled() || std::abs(position_ - index) < 1e-9) {
        setPosition(index);
        return;
    }
    animation_->setDuration(durationMs);
    animation_->setStartValue(position_);
    animation_->setEndValue(double(index));
    animation_->start();
}

void NXPageView::animateToPage(int index)
{
    if (index < 0 || index >= count_)
        return;
    // Drops an unfinished swipe along with its timer, so that a late `endSwipe` cannot choose
    // another page.
    swiping_ = false;
    swipeEnd_->stop();
    current_ = index;
    slideTo(index, kAnimationMs);
}

void NXPageView::jumpToPage(int index)
{
    if (index < 0 || index >= count_)
        return;
    swiping_ = false;
    swipeEnd_->stop();
    current_ = index;
    slideTo(index, 0);
}

void NXPageView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas are used when the device gives them. Otherwise 120 units of angle are one
    // notch, so 120 becomes 40 pixels.
    const double dx = !pixels.isNull() ? pixels.x() : angle.x() / 120.0 * kPixelsPerNotch;
    const double dy = !pixels.isNull() ? pixels.y() : angle.y() / 120.0 * kPixelsPerNotch;
    if (event->phase() == Qt::ScrollMomentum) {
        // The glide after the fingers lifted: the swipe has ended, the glide moves nothing.
        if (swiping_)
            endSwipe();
        event->setAccepted(std::abs(dx) > std::abs(dy));
        return;
    }
    // A mainly vertical scroll is left to the parent, but not in the middle of a swipe, which
    // keeps its events until it ends.
    if (std::abs(dx) <= std::abs(dy) && !swiping_) {
        event->ignore();
        return;
    }
    event->accept();
    if (!swiping_) {
        animation_->stop();
        swiping_ = true;
        swipe_ = 0;
    }
    // A positive horizontal delta scrolls towards the left: the previous page.
    swipe_ -= dx;
    const double w = std::max(1, width());
    // From page 1, a swipe of 100 at width 400 gives 1.25. One swipe moves at most one page, and
    // `setPosition` stops it at the first and last page.
    setPosition(current_ + std::clamp(swipe_ / w, -1.0, 1.0));
    if (event->phase() == Qt::ScrollEnd)
        endSwipe();
    else
        swipeEnd_->start();
}

void NXPageView::endSwipe()
{
    swipeEnd_->stop();
    if (!swiping_)
        return;
    swiping_ = false;
    // At width 300 the threshold is 60, so a swipe of 70 turns the page and one of exactly 60
    // slides back; from width 400 up it stays at 80.
    const double threshold = std::min(80.0, width() / 5.0);
    int target = current_;
    if (swipe_ > threshold)
        target = std::min(current_ + 1, count_ - 1);
    else if (swipe_ < -threshold)
        target = std::max(current_ - 1, 0);
    swipe_ = 0;
    const bool changed = target != current_;
    current_ = target;
    slideTo(target, kAnimationMs / 2);
    // Sent last, when `current_` already holds the new page. At either end the target is clamped
    // to the same page, and no signal goes out.
    if (changed)
        Q_EMIT pageChanged(target);
}
