/*
 * Shows a busy box as a route over a window and tells apart who closed it. A tap closes the route
 * directly, while the opener's handle first sets closedByOpener_; routeDisposed() then runs the
 * cancel callback only if that flag is still unset.
 */
#include "gui/kit/loading_dialog.h"

#include "gui/kit/activity_indicator.h"
#include "gui/kit/own_double_click.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kBox = 100;

} // namespace

LoadingDialog::LoadingDialog(
    bool cancelOnTouchOutSide, std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , cancelOnTouchOutSide_(cancelOnTouchOutSide)
    , onCancel_(std::move(onCancel))
    , indicator_(new ActivityIndicator(10, this))
{
    // Shown by a click, it is not closed by that click's second half.
    guardOwnDoubleClicks(this);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::BusyCursor);
}

QRect LoadingDialog::boxRect() const
{
    return { (width() - kBox) / 2, (height() - kBox) / 2, kBox, kBox };
}

void LoadingDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize s = indicator_->sizeHint();
    indicator_->setGeometry(QRect(boxRect().center() - QPoint(s.width() / 2, s.height() / 2), s));
}

void LoadingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().cardColor);
    p.drawRoundedRect(QRectF(boxRect()), 8, 8);
}

void LoadingDialog::mousePressEvent(QMouseEvent *event)
{
    // Accepted even when taps do not close the dialog, so the press does not go on to a parent
    // widget.
    event->accept();
}

void LoadingDialog::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (cancelOnTouchOutSide_)
        closeRoute(this);
}

void LoadingDialog::routeDisposed()
{
    if (closedByOpener_)
        return;
    // Set before the callback runs, so a second call made meanwhile returns early.
    closedByOpener_ = true; // once
    if (auto onCancel = std::move(onCancel_))
        onCancel();
}

bool LoadingDialogHandle::isShowing() const
{
    // The QPointer covers a deleted dialog, the flag one already closed but not yet deleted, and
    // the navigator check one that is no longer a route's content.
    return dialog_ && !dialog_->closedByOpener_ && Navigator::of(dialog_)
        && Navigator::of(dialog_)->routeContentOf(dialog_) == dialog_;
}

void LoadingDialogHandle::close()
{
    if (!isShowing())
        return;
    // Has to come before closeRoute(), or a routeDisposed() called during it would run the cancel
    // callback.
    dialog_->closedByOpener_ = true;
    closeRoute(dialog_);
}

LoadingDialogHandle showLoadingDialog(
    QWidget *context, std::function<void()> onCancel, bool cancelOnTouchOutSide)
{
    auto *dialog = new LoadingDialog(cancelOnTouchOutSide, std::move(onCancel));
    LoadingDialogHandle handle(dialog);
    showSheet(context, dialog,
        { .barrierDismissible = cancelOnTouchOutSide, .fillWindow = true, .showAsDialog = true });
    return handle;
}
