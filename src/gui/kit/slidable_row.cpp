/*
 * Moves a face widget sideways over flat buttons that lie beneath its right end. Drags, wheel
 * swipes and the animation all go through `setOffset`, which clamps the distance, moves the face
 * and shows or hides the buttons; `settle` picks the end position and animates towards it.
 * `offset_` is where the face is now and `open_` the state last settled on, so the two can
 * disagree during a drag or an animation. Button i belongs to action i, which the click handlers
 * and the styling rely on.
 */
#include "gui/kit/slidable_row.h"

#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlideSettleMs = 200;

} // namespace

// Takes the face in as a child, so the row owns it. The ratio is held between 0.05 and 1: a
// request for 0 still reveals a twentieth of the width, and one for 2 stops at the full width.
NXSlidableRow::NXSlidableRow(
    QWidget *face, QList<SlideAction> actions, double extentRatio, QWidget *parent)
    : QWidget(parent)
    , face_(face)
    , actions_(std::move(actions))
    , extentRatio_(std::clamp(extentRatio, 0.05, 1.0))
    , animation_(new QVariantAnimation(this))
    , wheelSettle_(new QTimer(this))
{
    guardOwnDoubleClicks(this);
    for (int i = 0; i < actions_.size(); ++i) {
        auto *button = new QPushButton(this);
        guardOwnDoubleClicks(button);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus); // reached by the row's context menu instead
        connect(button, &QPushButton::clicked, this, [this, i] { triggerAction(i); });
        buttons_.append(button);
    }
    // Changing the parent hides a widget and the buttons already exist, so the face is then raised
    // above them and shown again.
    face_->setParent(this);
    face_->raise();
    face_->show();
    QSizePolicy policy = face_->sizePolicy();
    setSizePolicy(policy);
    animation_->setDuration(kSlideSettleMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setOffset(value.toInt()); });
    wheelSettle_->setSingleShot(true);
    wheelSettle_->setInterval(150);
    // A wheel swipe has no release event; 150 ms without another step stands for it. At a width of
    // 300 and a ratio of 0.4 the extent is 120: an offset of 60 settles open, 59 closed.
    connect(wheelSettle_, &QTimer::timeout, this, [this] { settle(offset_ * 2 >= extent()); });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { restyleActions(); });
    restyleActions();
    setOffset(0);
}

int NXSlidableRow::extent() const
{
    return int(std::lround(width() * extentRatio_));
}

void NXSlidableRow::open()
{
    settle(true);
}

void NXSlidableRow::close()
{
    settle(false);
}

void NXSlidableRow::triggerAction(int index)
{
    if (index < 0 || index >= actions_.size())
        return;
    // Closed first: the action may well replace or delete the row.
    animation_->stop();
    // Jumps shut without animation, which is stopped first because its next tick would move the
    // face again.
    setOffset(0);
    open_ = false;
    if (const auto &onTap = actions_.at(index).onTap)
        onTap();
}

QSize NXSlidableRow::sizeHint() const
{
    return face_->sizeHint();
}

QSize NXSlidableRow::minimumSizeHint() const
{
    return face_->minimumSizeHint();
}

bool NXSlidableRow::hasHeightForWidth() const
{
    return face_->hasHeightForWidth();
}

int NXSlidableRow::heightForWidth(int width) const
{
    return face_->heightForWidth(width);
}

void NXSlidableRow::setOffset(int offset)
{
    offset_ = std::clamp(offset, 0, extent());
    face_->setGeometry(-offset_, 0, width(), height());
    // Out of sight (and out of the way of what lies behind the row) while the row is closed.
    for (QPushButton *button : buttons_)
        button->setVisible(offset_ > 0);
}

void NXSlidableRow::settle(bool open)
{
    // Set before the face arrives, so `isOpen` tells the destination while the animation still
    // runs.
    open_ = open;
    animation_->stop();
    const int target = open ? extent() : 0;
    if (offset_ == target)
        return;
    animation_->setStartValue(offset_);
    animation_->setEndValue(target);
    animation_->start();
}

void NXSlidableRow::layoutActions()
{
    if (buttons_.isEmpty())
        return;
    const int total = extent();
    int x = width() - total;
    for (int i = 0; i < buttons_.size(); ++i) {
        // The last button takes what the integer division leaves: 100 pixels for three actions
        // give 33, 33 and 34.
        const int w = i + 1 == buttons_.size() ? width() - x : total / int(buttons_.size());
        buttons_.at(i)->setGeometry(x, 0, w, height());
        x += w;
    }
}

void NXSlidableRow::restyleActions()
{
    for (int i = 0; i < buttons_.size(); ++i) {
        const SlideAction &action = actions_.at(i);
        QPushButton *button = buttons_.at(i);
        button->setText(action.title ? action.title() : QString());
        const QColor background = action.background ? action.background() : QColor(Qt::gray);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                           " border-radius: 0; font-size: 14px; }")
                .arg(background.name(QColor::HexArgb)));
    }
}

void NXSlidableRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutActions();
    // An open row at rest follows its new extent: widened from 300 to 400 at a ratio of 0.4, it
    // goes from 120 to 160. The offset is then applied even when unchanged, as the face needs the
    // new width and height.
    if (open_ && animation_->state() != QAbstractAnimation::Running)
        offset_ = extent();
    setOffset(offset_);
}

void NXSlidableRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position().toPoint();
    pressOffset_ = offset_;
    animation_->stop();
    event->accept();
}

void NXSlidableRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int dx = event->position().toPoint().x() - pressPos_.x();
    if (!dragging_ && std::abs(dx) >= QApplication::startDragDistance())
        dragging_ = true;
    // Measured from the press, not from the previous move, so going past an end and back adds no
    // drift. A press at offset 0 and a move of 30 to the left give 30.
    if (dragging_)
        setOffset(pressOffset_ - dx);
}

void NXSlidableRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        settle(offset_ * 2 >= extent());
        return;
    }
    // The offset counts too: a press can catch a closing row halfway, with `open_` already false.
    if (open_ || offset_ > 0) {
        close();
        return;
    }
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void NXSlidableRow::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // Without pixel data the angle is used: a usual wheel notch of 120 becomes 30 pixels.
    const int dx = pixels.isNull() ? event->angleDelta().x() / 4 : pixels.x();
    // Only a mostly sideways swipe moves the row; the list scrolls on everything else.
    const int dy = pixels.isNull() ? event->angleDelta().y() / 4 : pixels.y();
    if (dx == 0 || std::abs(dx) < std::abs(dy)) {
        event->ignore();
        return;
    }
    animation_->stop();
    setOffset(offset_ - dx);
    wheelSettle_->start();
    event->accept();
}

void NXSlidableRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        restyleActions();
}
