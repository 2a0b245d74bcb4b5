#include "gui/shell/root_view.h"

#include "base/kv/kv.h"
#include "base/labs/labs_presenter.h"
#include "base/utils/url_opener.h"
#include "base/utils/when_done.h"
#include "gui/kit/toast_overlay.h"
#include "gui/kit/unopened_link_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/fps_overlay.h"
#include "gui/shell/main_app.h"
#include "gui/theme/app_theme.h"

#include <QDebug>
#include <QPointer>
#include <QResizeEvent>

namespace {

// The frame-rate overlay is shown only when "enable_fps" holds the integer 1.
bool fpsOverlayEnabled()
{
    try {
        return KV::getSysInt(QStringLiteral("enable_fps")).value_or(0) == 1;
    } catch (const KvTypeError &e) {
        qWarning() << "=====frame-rate overlay setting is not an integer:" << e.what();
        return false;
    }
}

} // namespace

RootView::RootView(QWidget *parent)
    : QWidget(parent)
    , app_(new MainApp(this))
    , toasts_(new ToastOverlay(this))
{
    // Toasts of background work wait while a dialog or a sheet is open.
    toasts_->setDialogTest([app = QPointer<MainApp>(app_)] { return app && app->hasOpenDialog(); });
    connect(app_, &MainApp::routesChanged, toasts_, &ToastOverlay::dialogsChanged);
    toasts_->raise();
    // A web address that no browser could open is shown to copy, over the application.
    UrlOpener::installUnopenedNotice([self = QPointer<RootView>(this)](const QUrl &address) {
        if (self)
            whenDone(showUnopenedLinkDialog(self->app_->navigator(), address), self.data(), [] {});
    });
    // The overlay follows the labs switch at once.
    fpsSwitchProvider().set(fpsOverlayEnabled());
    fpsSwitchProvider().watch(this, [this](bool on) { switchFpsOverlay(on); });
}

RootView::~RootView()
{
    UrlOpener::installUnopenedNotice({});
}

void RootView::switchFpsOverlay(bool on)
{
    if (on && !fps_) {
        fps_ = new FpsOverlay(this);
        fps_->setGeometry(rect());
    }
    if (!fps_)
        return;
    fps_->setRunning(on);
    if (on)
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
