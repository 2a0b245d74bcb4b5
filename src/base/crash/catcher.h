#pragma once

#include "base/crash/crash_report.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

// How the trap reports.
struct CatcherOptions
{
    // Every report goes to the handlers at once, nothing is shown to the user.
    bool silent = true;
    // Handlers complete at once (an upload runs on by itself); kept for their contract.
    int handlerTimeoutMs = 5000;
    int duplicateWindowMs = 3000;
};

// The trap for uncaught errors.
//
// Errors that the application survives (an exception that escaped an event handler, caught by
// the application object's `notify`) are reported at once: silently, with no dialog, to every
// handler, and a report equal to one handled less than `duplicateWindowMs` before is skipped.
//
// Errors that end the process cannot be uploaded while it dies. The terminate handler, Qt's
// fatal messages and the handlers of fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
// only write the report to a file (the signal handlers with async-signal-safe calls alone) and
// let the process end as it would have; `sendPendingReport` hands that report to the handlers at
// the next start, where CrashKitHandler uploads it when the server keeps crash reports on.
//
// File format: the time of the crash in milliseconds since the epoch on the first line, then the
// error text, a line "--- stack ---", and the stack trace.
class Catcher
{
public:
    using Handler = std::function<bool(const CrashReport &)>;

    using Options = CatcherOptions;

    static constexpr auto kReportFileName = "crash_report.txt";
    static constexpr auto kStackMarker = "--- stack ---";

    // The application's trap: one CrashKitHandler, the report file in the application-data
    // folder, the process hooks installed, the handled-error sink set to the crash upload, and
    // the report left by a crash of the previous run handed on.
    static void initCatcher();
    // Undoes `initCatcher` for the rest of the run: no current trap, no handled-error uploads
    // (the process hooks stay, writing nothing without a trap).
    static void closeCatcher();

    // Runs `deliver` (the delivery of one event); an exception that escapes it is reported to
    // the current trap, named after `where`, and gives false. The application object's `notify`
    // runs every event through it, so one failing handler never ends the run.
    static bool guard(const std::function<bool()> &deliver, const char *where);

    // The trap in use (none before `initCatcher` or `setCurrent`).
    static Catcher *current();
    static void setCurrent(Catcher *catcher);

    Catcher(std::vector<Handler> handlers, QString reportFile, Options options = {});
    ~Catcher();
    Catcher(const Catcher &) = delete;
    Catcher &operator=(const Catcher &) = delete;

    const Options &options() const { return options_; }
    const QString &reportFile() const { return reportFile_; }

    // Reports an error the process survives; false when it was skipped as a duplicate.
    bool report(const QString &error, const QString &stackTrace);
    // Reports the exception `error` (what it says, or its type), caught in `where`.
    bool reportException(std::exception_ptr error, const QString &where);

    // Installs the terminate handler, the Qt fatal-message hook and the fatal-signal handlers of
    // the process, all writing to this catcher's report file. Once per process.
    void installProcessHooks();

    // Writes a report that the next start sends (the terminate and fatal-message paths).
    void writePendingReport(const QString &error, const QString &stackTrace) const;
    // Reads and removes the report file; none when there is none or it is unreadable.
    std::optional<CrashReport> takePendingReport() const;
    // Hands the pending report, if any, to the handlers; whether there was one.
    bool sendPendingReport();

    // The text of an exception: its type and what() for std::exception, else "unknown
    // exception".
    static QString describe(std::exception_ptr error);

private:
    void deliver(const CrashReport &report);

    std::vector<Handler> handlers_;
    QString reportFile_;
    Options options_;
    std::optional<CrashReport> last_;
    qint64 lastMs_ = 0;
};
