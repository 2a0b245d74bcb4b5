/*
 * Shows toasts one at a time in a bubble drawn over the window. present() shows a request, renews
 * the one on screen, queues it in waiting_, or parks it in held_ when it has to wait for dialogs.
 * show() starts the fade in and the hide timer, the timer starts the fade out, and the end of that
 * fade clears the state and takes the next request. Open dialogs are not watched here: whoever
 * supplies the dialog test must call dialogsChanged() when its answer changes.
 */
#include "gui/kit/toast_overlay.h"

#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace {

constexpr int kFadeMs = 250;
constexpr int kPadding = 12;

} // namespace

ToastOverlay::ToastOverlay(QWidget *parent)
    : QWidget(parent)
    , hideTimer_(new QTimer(this))
    , fade_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hideTimer_->setSingleShot(true);
    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        opacity_ = v.toDouble();
        updateBubble();
    });
    // Both fades end here, and the opacity tells them apart: a finished fade in has 1.0 and needs
    // nothing more.
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (opacity_ <= 0.0) {
            showing_ = false;
            fadingOut_ = false;
            current_ = ToastRequest {};
            updateBubble();
            showNext();
        }
    });
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        fadingOut_ = true;
        fade_->stop();
        // Starts from the present opacity, as the time may run out during the fade in: a toast of
        // 100 ms has reached about 0.4 of its 250 ms fade and sinks from there without a jump.
        fade_->setStartValue(opacity_);
        fade_->setEndValue(0.0);
        fade_->start();
    });
    ToastPresenter::install(this);
}

ToastOverlay::~ToastOverlay()
{
    // Another overlay may have been installed since, and must not be removed by this one.
    if (ToastPresenter::current() == this)
        ToastPresenter::install(nullptr);
}

void ToastOverlay::present(const ToastRequest &request)
{
    if (request.waitForDialogs && dialogOpen()) {
        hold(request);
        return;
    }
    const auto same = [&request](const ToastRequest &other) {
        return other.message == request.message && other.error == request.error;
    };
    // A toast already fading out is not renewed; the same message then goes through the queue and
    // appears again.
    if (showing_ && !fadingOut_ && same(current_)) {
        hideTimer_->start(std::max(0, request.durationMs)); // the same message again: renew it
        return;
    }
    if (!showing_) {
        show(request);
        return;
    }
    // Compared with the last waiting request alone: after A, B a further B is dropped, but a
    // further A is queued.
    if (!waiting_.isEmpty() && same(waiting_.last()))
        return;
    waiting_.append(request);
    // When the queue is over its limit the oldest requests give way to the newest.
    while (waiting_.size() > kMaxWaiting)
        waiting_.removeFirst();
}

void ToastOverlay::showNext()
{
    while (!waiting_.isEmpty()) {
        const ToastRequest next = waiting_.takeFirst();
        // A dialog may have opened since the request was queued, so the test is repeated before
        // showing.
        if (next.waitForDialogs && dialogOpen()) {
            hold(next);
            continue;
        }
        show(next);
        return;
    }
}

void ToastOverlay::setDialogTest(std::function<bool()> isDialogOpen)
{
    isDialogOpen_ = std::move(isDialogOpen);
    dialogsChanged();
}

bool ToastOverlay::dialogOpen() const
{
    // Without a test no dialog counts as open, and nothing is held back.
    return isDialogOpen_ && isDialogOpen_();
}

void ToastOverlay::hold(const ToastRequest &request)
{
    // Unlike the waiting queue, the whole list is searched; the request held first keeps its place
    // and its duration.
    for (const ToastRequest &held : std::as_const(held_)) {
        if (held.message == request.message && held.error == request.error)
            return;
    }
    held_.append(request);
}

void ToastOverlay::dialogsChanged()
{
    if (!dialogOpen()) {
        // Later: a dialog that follows the one just closed (the next notice) opens first.
        if (!held_.isEmpty())
            QTimer::singleShot(0, this, [this] { releaseHeld(); });
        return;
    }
    QList<ToastRequest> others;
    for (const ToastRequest &request : std::as_const(waiting_)) {
        if (request.waitForDialogs)
            hold(request);
        else
            others.append(request);
    }
    waiting_ = others;
    if (showing_ && current_.waitForDialogs) {
        // Taken off the window at once, and shown whole once the dialogs have closed.
        const ToastRequest pulled = current_;
        // The pulled toast was on screen before the others, so it goes to the front; an equal one
        // held already is removed to keep the list free of doubles.
        held_.removeIf([&pulled](const ToastRequest &held) {
            return held.message == pulled.message && held.error == pulled.error;
        });
        held_.prepend(pulled);
        // A timer left running would start a fade out on whatever is shown next.
        hideTimer_->stop();
        fade_->stop();
        opacity_ = 0.0;
        showing_ = false;
        fadingOut_ = false;
        current_ = ToastRequest {};
        updateBubble();
        // Requests that need not wait for dialogs can still appear now.
        showNext();
    }
}

void ToastOverlay::releaseHeld()
{
    // A dialog may have opened between the posting of this call and its run; the requests then
    // stay held until the next change.
    if (dialogOpen())
        return;
    // The list is emptied first because present() may put requests back into held_ while the loop
    // runs.
    const QList<ToastRequest> released = std::exchange(held_, {});
    for (const ToastRequest &request : released)
        present(request);
}

void ToastOverlay::show(const ToastRequest &request)
{
    current_ = request;
    showing_ = true;
    fadingOut_ = false;
    raise();
    fade_->stop();
    fade_->setStartValue(opacity_);
    fade_->setEndValue(1.0);
    fade_->start();
    // The time counts from the start of the fade in, and a negative duration is treated as 0.
    hideTimer_->start(std::max(0, request.durationMs));
    updateBubble();
}

void ToastOverlay::updateBubble()
{
    // The overlay covers the whole window without a background of its own: repainting all of it
    // repaints every view beneath, at each step of the fade. Only the bubble's area, where it was
    // drawn and where it is now (a pixel more for the antialiased edge), changes.
    QRect now = bubbleRect();
    // An empty rectangle must stay empty: grown by a pixel on each side it would turn into a patch
    // of 2 by 2 to repaint.
    if (!now.isEmpty())
        now.adjust(-1, -1, 1, 1);
    const QRect dirty = drawn_.united(now);
    drawn_ = now;
    if (!dirty.isEmpty()) {
        pending_ |= dirty;
        update(dirty);
    }
}

QFont ToastOverlay::font() const
{
    return AppTheme::current().bodyMedium.font();
}

QRect ToastOverlay::bubbleRect() const
{
    if (!showing_)
        return {};
    const QFontMetrics fm(font());
    // Four fifths of the width less the padding, but at least 80: a width of 1000 gives 800 - 24 =
    // 776, a width of 100 gives 80 instead of 56.
    const int maxText = std::max(80, static_cast<int>(width() * 0.8) - 2 * kPadding);
    const QRect text = fm.boundingRect(
        QRect(0, 0, maxText, 10000), Qt::AlignCenter | Qt::TextWordWrap, current_.message);
    const QSize bubble(text.width() + 2 * kPadding, text.height() + 2 * kPadding);
    const ToastGravity gravity = current_.gravity.value_or(ToastGravity {});
    const QRect area = rect().adjusted(24, 24, -24, -24);
    // center() rounds down, hence the 1: an area from 24 to 123 has its centre at 73, so a bubble
    // of 40 starts at 54 and leaves 30 free on either side.
    int x = area.center().x() - bubble.width() / 2 + 1;
    int y = area.center().y() - bubble.height() / 2 + 1;
    if (gravity.alignment & Qt::AlignLeft)
        x = area.left();
    else if (gravity.alignment & Qt::AlignRight)
        x = area.right() - bubble.width() + 1;
    if (gravity.alignment & Qt::AlignTop)
        y = area.top();
    else if (gravity.alignment & Qt::AlignBottom)
        y = area.bottom() - bubble.height() + 1;
    // The offset comes last and is not clamped, so it can move the bubble into the 24 margin or
    // beyond.
    return QRect(QPoint(x, y) + gravity.offset, bubble);
}

void ToastOverlay::paintEvent(QPaintEvent *)
{
    // Cleared even when nothing is drawn, since this paint settles the areas collected by
    // updateBubble().
    pending_ = {};
    if (!showing_ || opacity_ <= 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const QRect bubble = bubbleRect();
    const bool error = current_.error;
    const ThemeData &theme = AppTheme::current();
    p.setPen(Qt::NoPen);
    p.setBrush(error ? QColor::fromRgba(0xFFF44336u) : theme.toastBackground);
    const int radius = error ? 16 : 12;
    p.drawRoundedRect(bubble, radius, radius);
    p.setFont(font());
    p.setPen(error ? QColor(Qt::white) : theme.toastText);
    // Less the padding, this is the size bubbleRect() measured with the same font and flags, so
    // the lines break where they were measured.
    p.drawText(bubble.adjusted(kPadding, kPadding, -kPadding, -kPadding),
        Qt::AlignCenter | Qt::TextWordWrap, current_.message);
}
