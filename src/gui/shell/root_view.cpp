#include "gui/shell/root_view.h"

#include "gui/kit/toast_overlay.h"
#include "base/settings/kv.h"
#include "gui/shell/fps_overlay.h"
#include "gui/shell/main_app.h"
#include "gui/theme/app_theme.h"

#include <QResizeEvent>

RootView::RootView(QWidget *parent)
    : QWidget(parent)
    , app_(new MainApp(this))
    , toasts_(new ToastOverlay(this))
{
    if (KV::getSysInt(QStringLiteral("enable_fps")).value_or(0) == 1)
        fps_ = new FpsOverlay(this);
    toasts_->raise();
    if (fps_)
        fps_->raise();
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    app_->setGeometry(rect());
    toasts_->setGeometry(rect());
    if (fps_)
        fps_->setGeometry(rect());
}
