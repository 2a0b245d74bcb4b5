#pragma once

#include <QWidget>

#include <memory>

class HomeWindowListener;
class RootView;

// The one window of the application. `prepare` gives it its start size (the stored size, each
// axis limited to the smallest display; 1200 x 700 for a side stored as anything but a usable
// size), centres it on the primary screen with a minimum size of 400 x 500, applies the theme's
// brightness and then shows it; from then on its size is stored when resizing pauses and when it
// closes (HomeWindowListener). Closing it while a view holds unsaved work asks that view first
// (gui/navigation/leave_guard.h) and closes only once it lets go.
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
    void closeEvent(QCloseEvent *event) override;

private:
    RootView *root_ = nullptr;
    std::unique_ptr<HomeWindowListener> listener_;
    bool darkFrame_ = false;
    // The user agreed to lose or has saved the unsaved work of the views: the next close goes.
    bool leaveConfirmed_ = false;
    bool askingToLeave_ = false;
};
