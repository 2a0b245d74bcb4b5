#pragma once

#include <QWidget>

#include <optional>

class RootView;

// Stores the window's size on every resize ("window_last_w", "window_last_h"), so the next
// start opens at the size the user left it; every other window event is ignored.
class HomeWindowListener
{
public:
    void onWindowResized(const QSize &size);
};

// The one window of the application. `prepare` gives it its start size (the stored size, each
// axis limited to the smallest display), centres it on the primary screen with a minimum size
// of 400 x 500, applies the theme's brightness and then shows it; from then on every resize is
// stored.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Sizes, centres and shows the window (the "window" step of start-up).
    void prepare();

    // Puts the root view into the window.
    void setRootView(RootView *root);
    RootView *rootView() const { return root_; }

    // The window's light or dark frame: follows the theme in use.
    void refreshWindowBrightness();
    bool isDarkFrame() const { return darkFrame_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    RootView *root_ = nullptr;
    std::optional<HomeWindowListener> listener_;
    bool darkFrame_ = false;
};
