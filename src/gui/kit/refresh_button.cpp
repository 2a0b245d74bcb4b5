/*
 * Provides a refresh button that spins while its page reloads, and a frame that adds pull to
 * refresh to a scrolling view. The button passes clicks on through a throttle, but its spinning is
 * switched through `updateRefreshState`, so a click alone does not start it. In the frame, wheel
 * events from the viewport build up `pull_`, a timer restarted by each pull detects the end of the
 * gesture, and `release` then starts the refresh or drops the pull. `pull_` and `refreshing_`
 * decide whether and where the indicator shows, so code that changes them calls `placeIndicator`
 * afterwards.
 */
#include "gui/kit/refresh_button.h"

#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

NXRefreshButtonBase::NXRefreshButtonBase(
    std::function<void()> onRefresh, qint64 minIntervalMs, QWidget *parent)
    : IconButton(Icons::kRefresh, parent)
    , onRefresh_(std::move(onRefresh))
    , throttle_(minIntervalMs)
    , spin_(new QTimer(this))
{
    spin_->setInterval(83);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Twelve steps of 83 ms make one turn in about a second; after step 11 the phase returns
        // to 0.
        phase_ = (phase_ + 1) % 12;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &NXRefreshButtonBase::callbackOnClick);
}

void NXRefreshButtonBase::updateRefreshState(bool refreshing)
{
    if (refreshing == refreshing_)
        return;
    refreshing_ = refreshing;
    if (refreshing_)
        spin_->start();
    else
        spin_->stop();
    update();
    Q_EMIT refreshStateChanged(refreshing_);
}

void NXRefreshButtonBase::callbackOnClick()
{
    if (!throttle_.tryAccept()) {
        toast(S::current().common_refresh_too_quick());
        return;
    }
    if (onRefresh_)
        onRefresh_();
}

void NXRefreshButtonBase::paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color)
{
    if (!refreshing_) {
        IconButton::paintFace(painter, iconRect, color);
        return;
    }
    const QRectF spinner(iconRect.center().x() - 10, iconRect.center().y() - 10, 20, 20);
    ActivityIndicator::paintSpinner(painter, spinner, color, phase_);
}

NXRefreshAppBarButton::NXRefreshAppBarButton(std::function<void()> onRefresh, QWidget *parent)
    : NXRefreshButtonBase(std::move(onRefresh), kMinIntervalMs, parent)
{
    setIconColor(AppTheme::current().appBarTitle.color);
    setToolTip(S::current().common_refresh());
    connect(&AppTheme::instance(), &AppTheme::changed, this,
        [this] { setIconColor(AppTheme::current().appBarTitle.color); });
}

void NXRefreshAppBarButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setToolTip(S::current().common_refresh());
    IconButton::changeEvent(event);
}

namespace {

// The round indicator that slides down from the top of the list.
class PullIndicator : public QWidget
{
public:
    explicit PullIndicator(QWidget *parent)
        : QWidget(parent)
        , timer_(new QTimer(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_->setInterval(83);
        connect(timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 12;
            update();
        });
        resize(44, 44);
    }

    void setState(double fraction, bool spinning)
    {
        fraction_ = fraction;
        if (spinning != spinning_) {
            spinning_ = spinning;
            // The timer is touched only on a real change: starting a running timer restarts its
            // interval, so a stream of resizes would hold back the next step.
            spinning ? timer_->start() : timer_->stop();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        const QRectF circle(4, 3, 36, 36);
        for (int i = 1; i <= 3; ++i) {
            QColor shadow(0, 0, 0);
            shadow.setAlphaF(0.05);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            // The three faint ellipses overlap, so the shadow is darkest next to the circle. The
            // largest reaches 3 below it but only 0.9 above, and its bottom at 42 still fits the
            // widget's 44.
            p.drawEllipse(circle.adjusted(-i * 0.7, -i * 0.3, i * 0.7, i * 1.0));
        }
        p.setBrush(theme.cardColor);
        p.drawEllipse(circle);
        const QColor color = NXRefreshIndicator::indicatorColor();
        const QRectF inner = circle.adjusted(8, 8, -8, -8);
        if (spinning_) {
            ActivityIndicator::paintSpinner(&p, inner, color, phase_);
            return;
        }
        p.save();
        p.translate(inner.center());
        // Half the trigger distance turns the icon by 135 degrees at an opacity of 0.675. The
        // fraction can reach 1.5 on a long pull, so it is capped at 1 here and for the alpha,
        // which must not exceed 1.
        p.rotate(std::min(fraction_, 1.0) * 270);
        p.translate(-inner.center());
        QColor c = color;
        c.setAlphaF(0.35 + 0.65 * std::min(fraction_, 1.0));
        Icons::paint(&p, inner, Icons::kRefresh, c);
        p.restore();
    }

private:
    QTimer *timer_;
    double fraction_ = 0;
    bool spinning_ = false;
    int phase_ = 0;
};

} // namespace

NXRefreshIndicator::NXRefreshIndicator(
    QAbstractScrollArea *child, Refresh onRefresh, bool enabled, QWidget *parent)
    : QWidget(parent)
    , child_(child)
    , onRefresh_(std::move(onRefresh))
    , enabled_(enabled)
    , indicator_(new PullIndicator(this))
    , releaseTimer_(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Wheel events are delivered to the viewport, so the filter has to sit there to take them
    // before the list scrolls.
    child->viewport()->installEventFilter(this);
    indicator_->hide();
    releaseTimer_->setSingleShot(true);
    releaseTimer_->setInterval(220);
    connect(releaseTimer_, &QTimer::timeout, this, &NXRefreshIndicator::release);
}

QColor NXRefreshIndicator::indicatorColor()
{
    const ColorScheme &scheme = AppTheme::current().colorScheme;
    return scheme.primary == QColor(Qt::white) ? scheme.secondary : scheme.primary;
}

void NXRefreshIndicator::showAndRefresh()
{
    if (refreshing_)
        return;
    pull_ = kTriggerDistance;
    placeIndicator();
    runRefresh();
}

bool NXRefreshIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == child_->viewport() && event->type() == QEvent::Wheel && enabled_
        && !refreshing_) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = child_->verticalScrollBar();
        const bool atTop = !bar || bar->value() <= bar->minimum();
        // A common wheel notch of 120 becomes 40 here, and half of that, 20, is added to the pull.
        // Four such notches reach the trigger distance of 80 if they follow each other quickly
        // enough.
        const int dy
            = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() / 3 : wheel->pixelDelta().y();
        // Once a pull has begun, scrolling the other way is taken too: it shrinks the pull first,
        // and the list moves again only when the pull is back at 0.
        if (atTop && (dy > 0 || pull_ > 0)) {
            addPull(dy * 0.5);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NXRefreshIndicator::addPull(double delta)
{
    pull_ = std::clamp(pull_ + delta, 0.0, kTriggerDistance * 1.5);
    placeIndicator();
    // Starting the timer again restarts it, so `release` runs 220 ms after the last wheel event of
    // the pull.
    releaseTimer_->start();
}

void NXRefreshIndicator::release()
{
    if (pull_ >= kTriggerDistance && enabled_) {
        runRefresh();
        return;
    }
    pull_ = 0;
    placeIndicator();
}

void NXRefreshIndicator::runRefresh()
{
    // Set before the indicator is placed, so that it starts spinning. From here until
    // `endRefresh`, wheel events go to the list as usual and `showAndRefresh` returns at once.
    refreshing_ = true;
    pull_ = kTriggerDistance;
    placeIndicator();
    if (!onRefresh_)
        return endRefresh();
    // A refresh that fails (an exception) still ends: the indicator goes and the user is told.
    whenDone(
        startTask(onRefresh_), this, [this] { endRefresh(); },
        [this](const TaskFailure &failure) {
            endRefresh();
            toast(S::current().common_load_error());
            HandledErrors::report(QStringLiteral("refresh failed: ") + failure.message);
        });
}

void NXRefreshIndicator::endRefresh()
{
    refreshing_ = false;
    pull_ = 0;
    placeIndicator();
}

void NXRefreshIndicator::placeIndicator()
{
    // The member is a plain QWidget because the indicator's class is local to this source; the
    // constructor always creates this type.
    auto *indicator = static_cast<PullIndicator *>(indicator_);
    if (pull_ <= 0 && !refreshing_) {
        indicator->hide();
        return;
    }
    const double shown = std::min(pull_, kTriggerDistance);
    // At a pull of 40 the top is at 30 - 44 + 8 = -6, still partly above the frame; from 80 on it
    // rests at 24.
    indicator->move((width() - indicator->width()) / 2,
        static_cast<int>(shown * 0.75) - indicator->height() + 8);
    indicator->setState(pull_ / kTriggerDistance, refreshing_);
    indicator->show();
    // The list joins the frame after the indicator was created and would otherwise be stacked over
    // it.
    indicator->raise();
}

void NXRefreshIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIndicator();
}

NXRefreshIndicatorAdaptive::NXRefreshIndicatorAdaptive(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}
