#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

// The start-up sequence of the process. Each step completes before the next begins, so the
// settings store, the signed-in user and the current book are ready before the first page is
// built:
//  1. the view toolkit (the QApplication, made by main before anything else);
//  2. the settings store;
//  3. the signed-in user and his login token (a failure is only logged);
//  4. process set-up: a. the launch time, b. the locale's money separators, c. the tablet test,
//     d. the database factory, e. the proxy hook of the HTTP clients;
//  5. the current book;
//  6. the window: stored size limited to the monitors, centred, shown;
//  7. the root view: frame-rate overlay, state scope, toast overlay, application view;
//  8. the trap for uncaught errors, which starts the application view.
class AppStartup
{
public:
    struct Step
    {
        QString name;
        // Asynchronous steps complete their task; synchronous ones return a ready task.
        std::function<QCoro::Task<>()> run;
    };

    // A synchronous step.
    static Step step(QString name, std::function<void()> run);
    // An asynchronous step.
    static Step asyncStep(QString name, std::function<QCoro::Task<>()> run);

    // Runs the steps in order, each after the previous one has completed. A step without a
    // function is skipped.
    static QCoro::Task<> run(std::vector<Step> steps);

    // Whether the device is a tablet (step 4c); always false on the desktop. Views read it to
    // choose larger sizes.
    static bool isTabletDevice();
    static void setTabletDevice(bool tablet);
};
