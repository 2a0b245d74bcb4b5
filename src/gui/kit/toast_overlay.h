#pragma once

#include "base/utils/toast.h"

#include <QList>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

// The toast layer of the window: it lies over everything, lets every click through and shows one
// toast at a time; toasts that come while one is shown wait their turn (at most
// `kMaxWaiting`, the oldest waiting one giving way), and a toast repeating the one shown or the
// last waiting one only renews that one. Toasts fade in and out over 250 ms; a plain
// toast takes the theme's toast colours (black at 87 % with white text in the light theme, light
// grey with dark text in the dark one) with corner radius 12 and 12 of space around the text, an
// error toast white on red with corner radius 16. The newest overlay is the application's toast
// presenter until it goes.
//
// A toast that waits for dialogs (`ToastRequest::waitForDialogs`: raised by a background
// refresh) is never shown over a dialog or a sheet: while the window has one open it is held
// (one shown when the dialog opened goes back to the held ones), and the held toasts take their
// turn once the last dialog has closed and no other opened right after it. Other toasts (a
// dialog's own messages) show at once.
class ToastOverlay : public QWidget, public ToastPresenter
{
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget *parent);
    ~ToastOverlay() override;

    void present(const ToastRequest &request) override;

    // Tells whether the window has a dialog or a sheet open; none: never. Call `dialogsChanged`
    // whenever its answer may have changed.
    void setDialogTest(std::function<bool()> isDialogOpen);
    void dialogsChanged();
    // The toasts held until the dialogs close, oldest first.
    const QList<ToastRequest> &heldToasts() const { return held_; }

    // The toast shown now (an empty message when none).
    const ToastRequest &currentToast() const { return current_; }
    // The toasts waiting their turn, oldest first.
    const QList<ToastRequest> &waitingToasts() const { return waiting_; }
    static constexpr int kMaxWaiting = 3;
    bool isShowingToast() const { return showing_; }
    // The opacity of the toast shown (0 to 1 while it fades in, 1 once it has).
    double opacity() const { return opacity_; }
    // Where the bubble of the current toast lies, in this widget's coordinates.
    QRect bubbleRect() const;
    // The area the bubble has asked to repaint (where it was and where it is) since the overlay
    // last painted; empty when none. A paint within it, of the overlay or of a view beneath it,
    // is a frame of the toast's alone.
    QRect pendingRepaint() const { return pending_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;
    // Repaints the bubble's area, old and new.
    void updateBubble();
    void show(const ToastRequest &request);
    void showNext();
    bool dialogOpen() const;
    // Holds `request` until the dialogs close (once per message).
    void hold(const ToastRequest &request);
    void releaseHeld();

    ToastRequest current_;
    QList<ToastRequest> waiting_;
    QList<ToastRequest> held_;
    std::function<bool()> isDialogOpen_;
    bool fadingOut_ = false;
    bool showing_ = false;
    double opacity_ = 0.0;
    // The area the bubble was last asked to paint (empty when none).
    QRect drawn_;
    QRect pending_;
    QTimer *hideTimer_;
    QVariantAnimation *fade_;
};
