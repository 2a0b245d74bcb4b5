#pragma once

#include "base/startup/app_startup.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class MainWindow;

// Starts the application: the start-up steps of AppStartup with the real services, ending with
// the window showing the home page.
class AppShell
{
public:
    AppShell();
    ~AppShell();

    // The steps in their order (settings store, user, process set-up, book, window, root view,
    // trap for uncaught errors).
    std::vector<AppStartup::Step> startupSteps();
    // Runs them; completes once the window shows its root view.
    QCoro::Task<> start();

    MainWindow *window() const { return window_.get(); }

    // Fonts of the application: the icon font and the text family (see FontConfigs).
    static void initFonts();

private:
    std::unique_ptr<MainWindow> window_;
};
