#pragma once

#include "utils/toast.h"

#include <QWidget>

class QTimer;
class QVariantAnimation;

// The toast layer of the window: it lies over everything, lets every click through and shows one
// toast at a time (a new one replaces the one shown). Toasts fade in and out over 250 ms; a plain
// toast is black at 87 % opacity with corner radius 12 and 12 of space around the text, an error
// toast red with corner radius 16. The newest overlay is the application's toast presenter until it
// goes.
class ToastOverlay : public QWidget, public ToastPresenter
{
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget *parent);
    ~ToastOverlay() override;

    void present(const ToastRequest &request) override;

    // The toast shown now (an empty message when none).
    const ToastRequest &currentToast() const { return current_; }
    bool isShowingToast() const { return showing_; }
    // Where the bubble of the current toast lies, in this widget's coordinates.
    QRect bubbleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    ToastRequest current_;
    bool showing_ = false;
    double opacity_ = 0.0;
    QTimer *hideTimer_;
    QVariantAnimation *fade_;
};
