#pragma once

#include "base/utils/click_throttle.h"
#include "gui/kit/icon_button.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QTimer;

// The behaviour of a refresh button: it spins while the page reports a reload in progress and
// refuses clicks that come less than `minIntervalMs` after the last accepted one (the toast
// "Do not operate frequently"). It does not look at the spinning state: a click 3 s after the
// last accepted one starts another reload even while the first still spins.
//
// Pages keep a QPointer to their button, pass their reload as `onRefresh`, and call
// `startRefresh()` / `stopRefresh()` around every reload (the button may be absent, for instance
// while nobody is signed in; the QPointer is then null and the page goes on).
class NXRefreshButtonBase : public IconButton
{
    Q_OBJECT
public:
    NXRefreshButtonBase(std::function<void()> onRefresh, qint64 minIntervalMs, QWidget *parent);

    // Stores the state and repaints only when it differs.
    void updateRefreshState(bool refreshing);
    void startRefresh() { updateRefreshState(true); }
    void stopRefresh() { updateRefreshState(false); }
    bool isRefreshing() const { return refreshing_; }

    // The click handler (also what a click runs).
    void callbackOnClick();

Q_SIGNALS:
    // The spinning state changed (once per real change).
    void refreshStateChanged(bool refreshing);

protected:
    void paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color) override;

private:
    std::function<void()> onRefresh_;
    ClickThrottle throttle_;
    bool refreshing_ = false;
    QTimer *spin_;
    int phase_ = 0;
};

// The refresh button of an app bar: 3000 ms between accepted clicks, tooltip "Refresh".
class NXRefreshAppBarButton : public NXRefreshButtonBase
{
    Q_OBJECT
public:
    explicit NXRefreshAppBarButton(std::function<void()> onRefresh, QWidget *parent = nullptr);
    static constexpr qint64 kMinIntervalMs = 3000;

protected:
    void changeEvent(QEvent *event) override;
};

// Pull to refresh around a scrolling view: with the view at its top, pulling further (mouse
// wheel, touchpad or touch) shows the indicator and, past a threshold, runs `onRefresh`; the
// indicator spins until the task it returns completes. With `enabled` off it never reacts.
class NXRefreshIndicator : public QWidget
{
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<>()>;

    NXRefreshIndicator(QAbstractScrollArea *child, Refresh onRefresh, bool enabled = true,
        QWidget *parent = nullptr);

    void setEnabledPull(bool enabled) { enabled_ = enabled; }
    bool isRefreshing() const { return refreshing_; }
    // Shows the indicator and runs the refresh, as the gesture does (pages call it after they
    // reloaded on their own).
    void showAndRefresh();
    // The pull so far, in logical pixels (tests and the indicator's drawing).
    double pullDistance() const { return pull_; }
    static constexpr double kTriggerDistance = 80;

    // The indicator's colour: the brand blue when the theme's primary colour is white, else the
    // theme's primary colour.
    static QColor indicatorColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addPull(double delta);
    void release();
    void runRefresh();
    void endRefresh();
    void placeIndicator();

    QAbstractScrollArea *child_;
    Refresh onRefresh_;
    bool enabled_;
    bool refreshing_ = false;
    double pull_ = 0;
    QWidget *indicator_;
    QTimer *releaseTimer_;
};

// On the desktop the adaptive refresh indicator adds nothing: pages that use it reload through
// their app-bar button. It lays out its child and nothing else.
class NXRefreshIndicatorAdaptive : public QWidget
{
    Q_OBJECT
public:
    explicit NXRefreshIndicatorAdaptive(QWidget *child, QWidget *parent = nullptr);
};
