#pragma once

#include "gui/navigation/route_result.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The busy dialog: it covers the window (over the dimmed barrier) and shows a 100 x 100 box in
// the card colour, corner radius 8, with an activity indicator. A tap anywhere closes it when
// `cancelOnTouchOutSide` is set (Escape too); otherwise it ignores every tap until its opener
// closes it. `onCancel` runs whenever it closes other than through its opener's handle.
class LoadingDialog : public QWidget, public RouteAware
{
    Q_OBJECT
public:
    LoadingDialog(
        bool cancelOnTouchOutSide, std::function<void()> onCancel, QWidget *parent = nullptr);

    bool cancelOnTouchOutSide() const { return cancelOnTouchOutSide_; }
    // The box in the middle (tests and screenshots).
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class LoadingDialogHandle;
    void routeStarted() override { }
    void routeDisposed() override;

    bool cancelOnTouchOutSide_;
    std::function<void()> onCancel_;
    bool closedByOpener_ = false;
    QWidget *indicator_;
};

// The opener's hold on the busy dialog it opened: closing through it closes exactly that dialog
// (never another route pushed meanwhile) and does not run the cancel callback. Copies share the
// dialog; a handle whose dialog has gone does nothing.
class LoadingDialogHandle
{
public:
    LoadingDialogHandle() = default;
    explicit LoadingDialogHandle(LoadingDialog *dialog)
        : dialog_(dialog)
    { }

    // True while the dialog is open (not closed by a tap, Escape, the handle or the window).
    bool isShowing() const;
    // Closes the dialog when it is still open.
    void close();
    LoadingDialog *dialog() const { return dialog_; }

private:
    QPointer<LoadingDialog> dialog_;
};

// Opens the busy dialog over the window of `context` and returns its handle at once.
LoadingDialogHandle showLoadingDialog(
    QWidget *context, std::function<void()> onCancel = {}, bool cancelOnTouchOutSide = true);
