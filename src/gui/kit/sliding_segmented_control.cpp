/*
 * Draws a track and a sliding thumb, with label widgets laid over equal segments. A click or an
 * arrow key changes nothing by itself: it emits `segmentTapped`, and the selection moves when
 * `setCurrentIndex` is called. `current_` then takes the new index at once, while `thumb_` is a
 * position in segments, possibly fractional, that the animation carries there; painting follows
 * `thumb_` and key steps start from `current_`. Labels and hit testing share the rectangles of
 * `segmentRect`.
 */
#include "gui/kit/sliding_segmented_control.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kThumbInset = 2;
constexpr double kTrackRadius = 8;
constexpr double kThumbRadius = 7;
constexpr int kMinSegmentWidth = 64;

} // namespace

// An index outside the labels is pulled to the nearest one; with no labels the upper bound stays
// 0, so the clamp keeps a valid range. `current_` is declared before `thumb_`, which is
// initialised from it.
NXSlidingSegmentedControl::NXSlidingSegmentedControl(
    const QStringList &labels, int current, QWidget *parent)
    : QWidget(parent)
    , current_(std::clamp(current, 0, std::max(0, int(labels.size()) - 1)))
    , thumb_(current_)
    , slide_(new QVariantAnimation(this))
{
    guardOwnDoubleClicks(this);
    // Reached by Tab, not taken by a click: its focus ring is for the keyboard only.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    for (const QString &label : labels) {
        auto *item = new CupertinoSegItem(label, false, this);
        // Presses pass through the labels to the control, which does the hit testing itself.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        items_.append(item);
    }
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        thumb_ = value.toDouble();
        update();
    });
    setAccessibleName(labels.join(QLatin1Char('/')));
}

void NXSlidingSegmentedControl::setCurrentIndex(int index, bool animate)
{
    if (index < 0 || index >= count())
        return;
    current_ = index;
    // A running slide is stopped first, or its next tick would overwrite the thumb. A new slide
    // starts where the thumb stands: stopped at 0.7 on its way to 2 and sent to 1, it runs from
    // 0.7 to 1.
    slide_->stop();
    if (animate && isVisible() && Navigator::animationsEnabled()
        && std::abs(thumb_ - index) > 0.001) {
        slide_->setStartValue(thumb_);
        slide_->setEndValue(double(index));
        slide_->start();
    } else {
        thumb_ = index;
    }
    update();
}

void NXSlidingSegmentedControl::setLabels(const QStringList &labels)
{
    // Only texts are replaced, up to the shorter of the two lists; the number of segments stays as
    // constructed.
    for (int i = 0; i < count() && i < labels.size(); ++i)
        items_[i]->setText(labels[i]);
    setAccessibleName(labels.join(QLatin1Char('/')));
    updateGeometry();
    placeLabels();
}

QStringList NXSlidingSegmentedControl::labels() const
{
    QStringList out;
    for (const CupertinoSegItem *item : items_)
        out << item->text();
    return out;
}

double NXSlidingSegmentedControl::segmentWidth() const
{
    return count() == 0 ? 0 : double(width() - 2 * kThumbInset) / count();
}

QRect NXSlidingSegmentedControl::segmentRect(int index) const
{
    // At a width of 204 three segments are 66.67 wide each. Rounding outwards makes segment 0
    // cover pixels 2 to 68 and segment 1 begin at 68; `segmentAt` searches from the left, so the
    // shared pixel belongs to segment 0.
    const double w = segmentWidth();
    return QRectF(kThumbInset + index * w, kThumbInset, w, height() - 2 * kThumbInset)
        .toAlignedRect();
}

int NXSlidingSegmentedControl::segmentAt(const QPoint &point) const
{
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize NXSlidingSegmentedControl::sizeHint() const
{
    int widest = kMinSegmentWidth;
    // With a widest label of 70 a segment needs 78, so three of them ask for 3 * 78 + 4 = 238
    // pixels.
    for (const CupertinoSegItem *item : items_)
        widest = std::max(widest, item->sizeHint().width() + 8);
    return { widest * int(items_.size()) + 2 * kThumbInset, kHeight };
}

QSize NXSlidingSegmentedControl::minimumSizeHint() const
{
    return sizeHint();
}

void NXSlidingSegmentedControl::placeLabels()
{
    for (int i = 0; i < count(); ++i)
        items_[i]->setGeometry(segmentRect(i));
}

void NXSlidingSegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void NXSlidingSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(theme.hintColor, theme.isDark() ? 0.24 : 0.12));
    p.drawRoundedRect(track, kTrackRadius, kTrackRadius);
    if (count() == 0)
        return;
    // The dividers between segments that the thumb does not touch.
    const double w = segmentWidth();
    p.setPen(QPen(withOpacity(theme.hintColor, 0.3), 1));
    for (int i = 1; i < count(); ++i) {
        // Divider i stands between segments i - 1 and i. With four segments and the thumb at 1
        // only divider 3 is drawn; at 1.5 the thumb reaches into segment 2, and divider 3 goes as
        // well.
        if (std::abs(thumb_ - i) < 1.0 || std::abs(thumb_ - (i - 1)) < 1.0)
            continue;
        const double x = kThumbInset + i * w;
        p.drawLine(QPointF(x, height() * 0.3), QPointF(x, height() * 0.7));
    }
    const QRectF thumb(kThumbInset + thumb_ * w, kThumbInset, w, height() - 2 * kThumbInset);
    p.setPen(Qt::NoPen);
    // The shadow, one pixel lower and painted first, so the thumb leaves only its lower edge in
    // sight.
    p.setBrush(QColor(0, 0, 0, theme.isDark() ? 60 : 22));
    p.drawRoundedRect(thumb.translated(0, 1), kThumbRadius, kThumbRadius);
    // On the dark theme the card colour hardly differs from the track: a clearly lighter grey.
    p.setBrush(theme.isDark() ? QColor(0x5C, 0x5C, 0x60) : theme.cardColor);
    p.drawRoundedRect(thumb, kThumbRadius, kThumbRadius);
    if (hasKeyboardFocus(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(theme.colorScheme.secondary, 0.6), 1.5));
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kTrackRadius, kTrackRadius);
    }
}

void NXSlidingSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = segmentAt(event->position().toPoint());
    event->accept();
}

void NXSlidingSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before any return, so a release ends the press whichever way it goes. A press on
    // segment 0 released over segment 1 reports nothing.
    const int pressed = pressed_;
    pressed_ = -1;
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const int released = segmentAt(event->position().toPoint());
    if (released >= 0 && released == pressed)
        Q_EMIT segmentTapped(released);
}

void NXSlidingSegmentedControl::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int next = current_ + (layoutDirection() == Qt::RightToLeft ? -step : step);
    // A step past either end is swallowed: the selection does not wrap around.
    if (next >= 0 && next < count())
        Q_EMIT segmentTapped(next);
}

void NXSlidingSegmentedControl::changeEvent(QEvent *event)
{
    // The size hint comes from the labels, so a new font can change the width the layout should
    // give.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
