#pragma once

#include <QWidget>

class MainApp;
class ToastOverlay;
class FpsOverlay;

// The root of the window, from the outside in: the frame-rate overlay (shown while the setting
// "enable_fps" is 1, following the labs switch at once), the toast overlay, and the application
// view. The overlays lie over the application view and let every click through. While it lives,
// a web address that no browser could open is shown in a dialog to copy (UrlOpener::openOrTell).
class RootView : public QWidget
{
    Q_OBJECT
public:
    explicit RootView(QWidget *parent = nullptr);
    ~RootView() override;

    MainApp *mainApp() const { return app_; }
    ToastOverlay *toastOverlay() const { return toasts_; }
    FpsOverlay *fpsOverlay() const { return fps_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void switchFpsOverlay(bool on);

    MainApp *app_;
    ToastOverlay *toasts_;
    FpsOverlay *fps_ = nullptr;
};
