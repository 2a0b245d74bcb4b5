#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

class UserSession;

// The start-up sequence of the process. Each step completes before the next begins, so the
// settings store, the signed-in user and the current book are ready before the first page is
// built. A step that fails (throws) never stops the sequence: its error is logged, the later
// steps run with the defaults of what it did not set up, and once all steps have run each failure
// is reported as a handled error (the last step installs the crash upload that sends them):
//  1. the view toolkit (the QApplication, made by main before anything else);
//  2. the settings store;
//  3. the signed-in user and his login token (a failure is only logged);
//  4. process set-up: a. the launch time, b. the locale's money separators, c. the tablet test,
//     d. the database factory, e. the proxy hook of the HTTP clients (the proxy setting read
//     once), f. the user-log line of region switches;
//  5. the current book;
//  6. the window: stored size limited to the monitors, centred, shown;
//  7. the root view: a. the page catalogue, b. the display language (and the names of the
//     built-in categories that follow it), c. frame-rate overlay, state scope, toast overlay,
//     application view;
//  8. the trap for uncaught errors.
// Stored settings are read leniently on the way: a value of another kind or out of range counts
// as not stored.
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

    // A step that threw: its name and the error's text.
    struct Failure
    {
        QString step;
        QString error;
    };

    // Runs the steps in order, each after the previous one has completed. A step without a
    // function is skipped. Never throws: gives the failures of the run, in order, after they
    // were logged and reported through HandledErrors.
    static QCoro::Task<std::vector<Failure>> run(std::vector<Step> steps);

    // Whether the device is a tablet (step 4c); always false on the desktop. Views read it to
    // choose larger sizes.
    static bool isTabletDevice();
    static void setTabletDevice(bool tablet);
    // The database factory (step 4d): the database opens on its first use, and an upgrade that
    // needs the user's id asks the user manager for the signed-in user's.
    static void installDatabaseUser();
    // Gives the run-wide services the session they work for: the current book, the synchroniser
    // (which the account manager's sign-out then interrupts), the home banner, the home budget
    // card's switch and the crash reports. The program's main calls it first, with the
    // application's session.
    static void installSession(UserSession &session);
};
