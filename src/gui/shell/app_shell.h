#pragma once

#include "base/startup/app_startup.h"
#include "base/startup/service_run.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <vector>

class MainWindow;

// Starts the application: the start-up steps of AppStartup with the real services, ending with
// the window showing the home page. A failing step is logged, reported and passed over (see
// AppStartup); whether the window came up at all is the answer of `start`.
//
// A run whose command line names an account to sign in (ServiceRun) signs it in after the
// current book is chosen and before the window is built, so the home opens signed in.
class AppShell
{
public:
    explicit AppShell(ServiceRun run = {});
    ~AppShell();

    // The steps in their order (settings store, user, process set-up, book, window, page
    // catalogue, display language, root view, trap for uncaught errors).
    std::vector<AppStartup::Step> startupSteps();
    // Runs them; completes once every step has run, with whether the window shows its root view.
    // With the window shown, the one-time notices follow (`showStartupNotices`).
    QCoro::Task<bool> start();
    // Runs `steps` instead of the application's own (tests replace a step by a failing one).
    QCoro::Task<bool> start(std::vector<AppStartup::Step> steps);
    // The one-time notices that follow a start with a window, over the home window: where
    // unusable settings were kept (SettingsNotice), shown once the what's-new sheet of the
    // home's start-up work has closed when that sheet is still to come.
    void showStartupNotices();

    MainWindow *window() const { return window_.get(); }
    // Whether the window is shown with its root view.
    bool isWindowShown() const;
    // The steps that failed in the last start.
    const std::vector<AppStartup::Failure> &failures() const { return failures_; }
    // Why there is no window, for the standard error output of a start that ends: one line per
    // failed step (or a line saying that no step failed).
    QString noWindowMessage() const;

    // Fonts of the application: the icon font and the text family (see FontConfigs).
    static void initFonts();

private:
    ServiceRun run_;
    std::unique_ptr<MainWindow> window_;
    std::vector<AppStartup::Failure> failures_;
};
