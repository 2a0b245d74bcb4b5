/*
 * Records crashes in a file that the next start delivers, and delivers errors caught during the
 * run at once. Hooks for fatal signals, `std::terminate` and fatal Qt messages write the file;
 * `initCatcher` installs them and then sends what the previous run left. Caught errors go from
 * `guard` through `reportException` and `report` to `deliver`. `onFatalSignal` and
 * `writePendingReport` write the same layout that `takePendingReport` reads: milliseconds, error
 * text, marker line, stack. A change to it must be made in all three.
 */
#include "base/crash/catcher.h"

#include "base/crash/app_center/app_center_error_uploader.h"
#include "base/crash/crash_kit_handler.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/utils/clock.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unistd.h>

#include <cxxabi.h>

namespace {

// Not owned; the terminate and message hooks write a report only while this is set.
Catcher *gCurrent = nullptr;
// The application's trap, made by initCatcher.
std::unique_ptr<Catcher> gApp;

// What the process hooks need, set up before any of them can run. The signal handlers read only
// these plain buffers.
char gReportPath[4096];
// Lets one hook per process write the report. `exchange` returns the old value, so the first hook
// sees false and writes, and later ones see true. An uncaught exception ends in SIGABRT as well,
// and without this flag the signal report would overwrite the fuller text.
std::atomic<bool> gReportWritten { false };
std::atomic<bool> gHooksInstalled { false };
std::terminate_handler gPreviousTerminate = nullptr;
QtMessageHandler gPreviousMessageHandler = nullptr;

constexpr int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
// Filled by `installProcessHooks`, with the same index as `kFatalSignals`.
struct sigaction gPreviousActions[std::size(kFatalSignals)];
// Room for the handler when the fault is a stack overflow.
alignas(16) char gSignalStack[64 * 1024];

// --- Async-signal-safe writing --------------------------------------------------------------

void writeAll(int fd, const char *text, std::size_t length)
{
    // `write` may take only part of the text, so the loop goes on from where it stopped; an error
    // or zero bytes ends it, as nothing more can be done in a signal handler.
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, long long value)
{
    // Formats by hand because the printf family is not async-signal-safe. Digits fill the buffer
    // from its end: -45 puts down '5', '4', then '-', and the text starts at `at`. The loop runs
    // at least once, so 0 gives "0".
    char digits[24];
    int at = int(sizeof digits);
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest value, whose positive
    // counterpart does not fit a signed type.
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - std::size_t(at));
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void onFatalSignal(int signal)
{
    if (!gReportWritten.exchange(true)) {
        // Drops any older content, and only the owner can read the file.
        const int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            // Milliseconds since the epoch, the unit `takePendingReport` parses: 12 s and
            // 345000000 ns give 12345.
            writeNumber(fd, static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
            writeText(fd, "\nFatal signal ");
            writeNumber(fd, signal);
            writeText(fd, " (");
            writeText(fd, signalName(signal));
            writeText(fd, ")\n");
            writeText(fd, Catcher::kStackMarker);
            writeText(fd, "\n");
            void *frames[64];
            const int count = backtrace(frames, 64);
            // Writes straight to the descriptor; `backtrace_symbols` would allocate memory, which
            // may hang or fail after a crash.
            backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // The process ends as it would have without us: the previous handler (or the default one)
    // gets the signal again.
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] != signal)
            continue;
        struct sigaction previous = gPreviousActions[i];
        // An ignored signal would be dropped when raised again and the process would run on, so
        // the default action is used instead.
        if (previous.sa_handler == SIG_IGN) {
            previous.sa_handler = SIG_DFL;
            previous.sa_flags = 0;
        }
        sigaction(signal, &previous, nullptr);
    }
    // The signal is blocked while its own handler runs, so this one stays pending and reaches the
    // restored action once the handler returns.
    raise(signal);
}

// --- Terminate and fatal messages (ordinary code: the process is still sound) ---------------

[[noreturn]] void onTerminate()
{
    // Without a current catcher the flag stays untouched, so the SIGABRT that follows can still
    // write a signal report.
    if (gCurrent && !gReportWritten.exchange(true)) {
        const std::exception_ptr error = std::current_exception();
        const QString text = error
            ? QStringLiteral("Uncaught exception: ") + Catcher::describe(error)
            : QStringLiteral("std::terminate called without an exception");
        gCurrent->writePendingReport(text, CrashReport::currentStackTrace());
    }
    if (gPreviousTerminate)
        gPreviousTerminate();
    // Reached when there is no previous handler or it returns, since a terminate handler must not
    // return.
    std::abort();
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt aborts after a fatal message has been handled, so the report has to be written here,
    // while the text is still known.
    if (type == QtFatalMsg && gCurrent && !gReportWritten.exchange(true))
        gCurrent->writePendingReport(
            QStringLiteral("Fatal: ") + message, CrashReport::currentStackTrace());
    // Messages of every type are passed on, so normal logging continues as before the hook.
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, message);
}

} // namespace

void Catcher::initCatcher()
{
    std::unique_ptr<Catcher> &app = gApp;
    // A second call changes nothing, so the handlers and hooks are set up once.
    if (app)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    app = std::make_unique<Catcher>(std::vector<Handler> { [](const CrashReport &report) {
        return CrashKitHandler::handle(report);
    } },
        folder + u'/' + QLatin1String(kReportFileName));
    // Set before the hooks go in, because `onTerminate` and `onMessage` need a current catcher to
    // write a report.
    setCurrent(app.get());
    app->installProcessHooks();
    // Handled errors are sent whatever the switch says; their answers may turn reports on.
    HandledErrors::setSink([](const QString &text) { CrashKitHandler::uploadCrash(text); });
    // A failed bill push also goes to the crash-collection service (nothing is sent unless it
    // is configured).
    DataSyncPushImpl::setFailureReporter([](const QString &text) {
        whenDone(AppCenterErrorUploader::onReport(text), QCoreApplication::instance(), [](bool) {});
    });
    app->sendPendingReport();
}

void Catcher::closeCatcher()
{
    if (!gApp)
        return;
    // The callbacks are taken out before the catcher goes. The process hooks stay installed:
    // `onTerminate` and `onMessage` then only pass on, while `onFatalSignal` can still write its
    // file.
    HandledErrors::setSink({});
    DataSyncPushImpl::setFailureReporter({});
    gApp.reset();
}

bool Catcher::guard(const std::function<bool()> &deliver, const char *where)
{
    try {
        return deliver();
    } catch (...) {
        // Whatever was thrown stops here and the caller gets false, the same result as a `deliver`
        // that returned false.
        const std::exception_ptr error = std::current_exception();
        if (Catcher *catcher = current())
            catcher->reportException(error, QString::fromLatin1(where));
        else
            qCritical().noquote() << "=====uncaught error in" << where << ":" << describe(error);
    }
    return false;
}

Catcher *Catcher::current()
{
    return gCurrent;
}

void Catcher::setCurrent(Catcher *catcher)
{
    gCurrent = catcher;
}

Catcher::Catcher(std::vector<Handler> handlers, QString reportFile, Options options)
    : handlers_(std::move(handlers))
    , reportFile_(std::move(reportFile))
    , options_(options)
{ }

Catcher::~Catcher()
{
    if (gCurrent == this)
        gCurrent = nullptr;
}

bool Catcher::report(const QString &error, const QString &stackTrace)
{
    const CrashReport report = CrashReport::make(error, stackTrace);
    const qint64 now = Clock::monotonicNowMs();
    // Compares with the last delivered report only, so A, B, A is delivered three times. Dropped
    // repeats do not move the time: with a window of 5000 ms and a report at 1000, a repeat at
    // 4000 is dropped and one at 6000 is delivered.
    if (last_ && last_->sameErrorAs(report) && now - lastMs_ < options_.duplicateWindowMs) {
        qDebug().noquote() << "=====crash: the same error again, not reported:" << error;
        return false;
    }
    // Remembered before delivery, so a handler that runs into the same error again does not start
    // an endless chain of reports.
    last_ = report;
    lastMs_ = now;
    deliver(report);
    return true;
}

bool Catcher::reportException(std::exception_ptr error, const QString &where)
{
    QString text = describe(error);
    if (!where.isEmpty())
        text += QStringLiteral(" (in ") + where + u')';
    // The stack is taken here, after unwinding, so it shows where the error was caught and not
    // where it was thrown.
    return report(text, CrashReport::currentStackTrace());
}

void Catcher::deliver(const CrashReport &report)
{
    for (const Handler &handler : handlers_) {
        try {
            handler(report);
        } catch (const std::exception &e) {
            // Logged only, so the remaining handlers still get the report.
            qWarning() << "=====crash: a report handler failed:" << e.what();
        }
    }
}

void Catcher::installProcessHooks()
{
    // The hooks belong to the process, not to one catcher. A second installation would save our
    // own handlers as the previous ones, and they would then call themselves.
    if (gHooksInstalled.exchange(true))
        return;
    // The signal handler can create the file but not its folder, so the folder must exist
    // beforehand.
    QDir().mkpath(QFileInfo(reportFile_).absolutePath());
    const QByteArray path = QFile::encodeName(reportFile_);
    // The static buffer starts out as zeros, and copying one byte less than its size keeps a final
    // zero in place.
    std::strncpy(gReportPath, path.constData(), sizeof gReportPath - 1);

    // Load what backtrace() needs now, not for the first time inside a signal handler.
    void *frame[1];
    backtrace(frame, 1);

    gPreviousTerminate = std::set_terminate(onTerminate);
    gPreviousMessageHandler = qInstallMessageHandler(onMessage);

    stack_t alternate {};
    alternate.ss_sp = gSignalStack;
    alternate.ss_size = sizeof gSignalStack;
    sigaltstack(&alternate, nullptr);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action
        { };
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        // Runs the handler on the separate stack set above; after a stack overflow the normal one
        // has no room left for it.
        action.sa_flags = SA_ONSTACK;
        sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
    }
}

void Catcher::writePendingReport(const QString &error, const QString &stackTrace) const
{
    QFile file(reportFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The same owner-only access that `onFatalSignal` gives the file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString text = QString::number(Clock::nowMs()) + u'\n' + error + u'\n'
        + QLatin1String(kStackMarker) + u'\n' + stackTrace + u'\n';
    file.write(text.toUtf8());
    file.close();
}

std::optional<CrashReport> Catcher::takePendingReport() const
{
    QFile file(reportFile_);
    if (!file.exists())
        return std::nullopt;
    QByteArray content;
    if (file.open(QIODevice::ReadOnly)) {
        // A report is small; a damaged huge file is cut rather than read whole.
        content = file.read(1024 * 1024);
        file.close();
    }
    // Removed before it is parsed or delivered, so a damaged report, or one whose handling
    // crashes, does not come back at every start.
    file.remove();

    const QString text = QString::fromUtf8(content);
    const qsizetype firstEnd = text.indexOf(u'\n');
    // Also the way out for an empty or unreadable file, as its content has no line end.
    if (firstEnd < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 ms = text.left(firstEnd).toLongLong(&ok);
    const QString rest = text.mid(firstEnd + 1);
    // With a line end on both sides the marker matches only as a whole line, not inside an error
    // text. "5\nFatal: x\n", marker, "\nf\n" gives the time 5, the error "Fatal: x" and the stack
    // "f". Without a marker all the rest is the error.
    const QString marker = u'\n' + QLatin1String(kStackMarker) + u'\n';
    const qsizetype markerAt = rest.indexOf(marker);
    QString error = markerAt < 0 ? rest : rest.left(markerAt);
    QString stack = markerAt < 0 ? QString() : rest.mid(markerAt + marker.size());
    while (stack.endsWith(u'\n'))
        stack.chop(1);
    while (error.endsWith(u'\n'))
        error.chop(1);
    if (error.isEmpty())
        return std::nullopt;
    // An unreadable time does not discard the report; it is made with an invalid date instead.
    return CrashReport::make(error, stack, ok ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime());
}

bool Catcher::sendPendingReport()
{
    const std::optional<CrashReport> pending = takePendingReport();
    if (!pending)
        return false;
    qDebug() << "=====crash: sending the report of the previous run's crash";
    // Goes straight to `deliver`, so it neither meets the duplicate check nor counts as the last
    // error of this run.
    deliver(*pending);
    return true;
}

QString Catcher::describe(std::exception_ptr error)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error)
        return QStringLiteral("unknown exception");
    try {
        // Rethrowing is how the type behind an `exception_ptr` is reached: a `std::runtime_error`
        // with "disk full" gives "std::runtime_error: disk full".
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        int status = 0;
        char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        const QString type = status == 0 && name ? QString::fromLatin1(name)
                                                 : QString::fromLatin1(typeid(e).name());
        // The demangler allocates the name with malloc and leaves it to the caller; freeing null
        // after a failure does nothing.
        std::free(name);
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}
