/*
 * Follows a crash report from the trap to the server. Catcher turns escaped exceptions and process
 * deaths into reports, either handed to its handlers at once or written to a file that the next
 * start reads; CrashKitHandler formats a report and uploads it to the log endpoint. The server's
 * answer sets a switch that holds back later uncaught reports, while handled errors bypass it.
 * That switch, the current Catcher and the error sink are shared by the process, so tests set the
 * state they need and reset what points at their own objects. Uploads started by handle() finish
 * in the event loop, hence the waiting helper.
 */
#include "base/account/account_manager.h"
#include "base/config/api_configs.h"
#include "base/crash/app_error_white_list.h"
#include "base/crash/catcher.h"
#include "base/crash/crash_kit_handler.h"
#include "base/utils/app_config.h"
#include "base/utils/handled_errors.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using Reply = FakeService::Reply;

namespace {

const QString kLogPath = QStringLiteral("client/log");

CrashReport fixedReport(const QString &error)
{
    CrashReport report;
    report.error = error;
    report.stackTrace = QStringLiteral("#0 main\n#1 start");
    // No time zone is given, so this is local time, and the report text must show the same
    // wall-clock digits in whatever zone the test runs.
    report.time = QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 123));
    report.deviceParams = { { "computerName", "desk" }, { "numberOfCores", "8" } };
    // The two values "ignored" must not reach the text: the version and build number are taken
    // from AppConfig, while the other parameters pass through in their order.
    report.appParams = { { "environment", "release" }, { "version", "ignored" },
        { "buildNumber", "ignored" }, { "packageName", "pkg" } };
    return report;
}

// Runs the event loop until the crash-report switch reads `on` (an upload started elsewhere has
// been answered and applied).
void waitForSwitch(bool on)
{
    QElapsedTimer timer;
    timer.start();
    // The bound keeps a missing answer from hanging the run; the assertion after the loop then
    // reports it.
    while (ApiConfigs::getBool() != on && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A failed ASSERT leaves this helper and not the calling test, so callers check the request
    // count themselves before they read a request.
    ASSERT_EQ(ApiConfigs::getBool(), on);
}

} // namespace

TEST(CrashKitHandler, ReportTextHasItsSectionsAndTheBuildsOwnVersion)
{
    const AppConfig &config = AppConfig::current();
    // The whole text is compared, line ends included: the stack is given with a bare \n between
    // its frames and must come out with \r\n.
    const QString expected = QString(30, '=') + " CATCHER LOG " + QString(30, '=') + "\r\n"
        + " Crash occured on 2024-01-31 08:05:09.123\r\n" + "------- DEVICE INFO -------\r\n"
        + " computerName: desk\r\n" + " numberOfCores: 8\r\n" + "\r\n"
        + "------- APP INFO -------\r\n" + " environment: release\r\n"
        + " version: " + config.versionName + "\r\n" + " buildNumber: " + config.buildNumberText()
        + "\r\n" + " packageName: pkg\r\n" + "\r\n" + "---------- ERROR ----------\r\n"
        + "std::runtime_error: boom\r\n" + "------- STACK TRACE -------\r\n" + "#0 main\r\n"
        + "#1 start\r\n" + "\r\n" + QString(70, '=');
    EXPECT_EQ(CrashKitHandler::buildReportText(fixedReport("std::runtime_error: boom")), expected);
}

TEST(CrashKitHandler, ServerAnswersSwitchUncaughtReportsOffAndOnWhileHandledOnesAlwaysGo)
{
    FakeApi api;
    api.signIn("u7");
    int enable = 0;
    bool sendEnable = true;
    // Both variables are captured by reference, so the test changes the next answer by assigning
    // to them, without registering the handler again.
    api.service.on(kLogPath, [&](const FakeService::Request &) {
        return sendEnable ? Reply::ok({ { "enable", enable } }) : Reply::ok();
    });

    ASSERT_TRUE(ApiConfigs::getBool()); // on until the server says otherwise
    // True comes back before the server has answered; the effect of the answer shows only once the
    // event loop has run.
    EXPECT_TRUE(CrashKitHandler::handle(fixedReport("first")));
    waitForSwitch(false); // "enable" 0
    ASSERT_EQ(api.service.requestCount(kLogPath), 1);
    const auto sent = api.service.lastRequest(kLogPath);
    EXPECT_EQ(sent->field("did"), "AppErrorLog");
    EXPECT_TRUE(sent->field("v").contains("---------- ERROR ----------\r\nfirst\r\n"));
    EXPECT_EQ(sent->field("uid"), "u7");

    // Off: uncaught errors are dropped, handled errors are still sent.
    EXPECT_TRUE(CrashKitHandler::handle(fixedReport("second")));
    // Gives a wrongly started upload the chance to reach the service before the count is checked.
    // The dropped report still returned true, so the result does not tell whether anything was
    // sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(api.service.requestCount(kLogPath), 1);
    sendEnable = false; // an answer without "enable" switches reports on
    // Goes out although the switch is off, and its answer is what turns the switch on again;
    // otherwise an installation once switched off could stay off.
    QCoro::waitFor(CrashKitHandler::uploadCrash("handled"));
    EXPECT_EQ(api.service.requestCount(kLogPath), 2);
    EXPECT_EQ(api.service.lastRequest(kLogPath)->field("v"), "handled");
    EXPECT_TRUE(ApiConfigs::getBool());

    // A failed upload changes nothing.
    api.service.on(kLogPath, [](const FakeService::Request &) { return Reply::raw(500, "x"); });
    QCoro::waitFor(
        CrashKitHandler::uploadLog("open_appstore_score", {}, Json { { "from", "about" } }));
    EXPECT_TRUE(ApiConfigs::getBool());
    EXPECT_EQ(api.service.lastRequest(kLogPath)->field("json"), R"({"from":"about"})");
    EXPECT_TRUE(api.toasts.messages().isEmpty()); // reports never bother the user
}

TEST(CrashKitHandler, LayoutWarningsOfTheToolkitAreNotReported)
{
    FakeApi api;
    api.service.onData(kLogPath, Json::object());
    const QString overflow = AppErrorWhiteList::overflowPrefix() + " 10x10+0+0 on QWidgetWindow";
    // Naming the layout source file is not enough to be ignored: the quoted name at the start of
    // the text matches, the same name behind "std::bad_alloc: " does not.
    EXPECT_TRUE(AppErrorWhiteList::shouldIgnore(overflow));
    EXPECT_TRUE(AppErrorWhiteList::shouldIgnore("\"qboxlayout.cpp\": line 12"));
    EXPECT_FALSE(AppErrorWhiteList::shouldIgnore("std::bad_alloc: qboxlayout.cpp"));
    // An overflow message is cut down to its prefix, which drops the varying sizes and widget
    // names; other texts come back unchanged.
    EXPECT_EQ(AppErrorWhiteList::filterErrorMsg(overflow), AppErrorWhiteList::overflowPrefix());
    EXPECT_EQ(AppErrorWhiteList::filterErrorMsg("other"), "other");

    EXPECT_TRUE(CrashKitHandler::handle(fixedReport(overflow)));
    QCoreApplication::processEvents();
    EXPECT_EQ(api.service.requestCount(kLogPath), 0);
}

// --- The trap -----------------------------------------------------------------------------------

TEST(Catcher, ReportsEscapedExceptionsOnceWithinTheDuplicateWindow)
{
    FakeClock clock;
    QTemporaryDir dir;
    QList<CrashReport> reports;
    // The handler stores a copy of each report and returns true, so the list shows exactly what
    // got past the duplicate check.
    Catcher catcher({ [&reports](const CrashReport &r) {
        reports.append(r);
        return true;
    } },
        dir.filePath("crash.txt"));
    // guard() is static and reports through the current Catcher. This one lives on the stack, so
    // the pointer is cleared at the end of the test.
    Catcher::setCurrent(&catcher);

    const auto failing = []() -> bool { throw std::runtime_error("boom"); };
    EXPECT_FALSE(Catcher::guard(failing, "HomePage"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error, "std::runtime_error: boom (in HomePage)");
    EXPECT_FALSE(reports[0].stackTrace.isEmpty());
    EXPECT_EQ(reports[0].appParams.first(), qMakePair(QString("environment"), QString("release")));
    EXPECT_EQ(reports[0].deviceParams.size(), 3);

    // The same error within 3000 ms is skipped, a different one is not.
    const QString stack = reports[0].stackTrace;
    // Traced from the first report at 0 ms: at 2999 the same error is skipped, "other" passes, and
    // then the first error passes too, because only the latest reported one is compared. At 5999
    // exactly 3000 ms have gone by, which is already outside the window. That makes four reports.
    clock.advance(2999);
    EXPECT_FALSE(catcher.report(reports[0].error, stack));
    EXPECT_TRUE(catcher.report("other", stack));
    EXPECT_TRUE(catcher.report(reports[0].error, stack));
    clock.advance(3000);
    EXPECT_TRUE(catcher.report(reports[0].error, stack));
    EXPECT_EQ(reports.size(), 4);

    // Anything thrown counts; events that deliver normally are untouched.
    EXPECT_FALSE(Catcher::guard([]() -> bool { throw 42; }, "QTimer"));
    EXPECT_EQ(reports.last().error, "unknown exception (in QTimer)");
    EXPECT_TRUE(Catcher::guard([] { return true; }, "QTimer"));
    // Four from before plus the thrown 42; the call that returned normally added none.
    EXPECT_EQ(reports.size(), 5);
    Catcher::setCurrent(nullptr);
}

TEST(Catcher, PendingReportIsReadOnceAndUploadedOnlyWhileReportsAreOn)
{
    FakeApi api;
    api.service.onData(kLogPath, { { "enable", 0 } });
    QTemporaryDir dir;
    const QString path = dir.filePath("crash.txt");
    Catcher catcher({ [](const CrashReport &r) { return CrashKitHandler::handle(r); } }, path);

    {
        // The fake clock ends with this block, before the file is read, so the time found in the
        // uploaded text must have come from the file.
        FakeClock clock(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 123)).toMSecsSinceEpoch());
        catcher.writePendingReport("Uncaught exception: std::logic_error: bad", "#0 a\n#1 b");
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(catcher.sendPendingReport());
    EXPECT_FALSE(QFile::exists(path));
    waitForSwitch(false);
    ASSERT_EQ(api.service.requestCount(kLogPath), 1);
    const QString text = api.service.lastRequest(kLogPath)->field("v");
    EXPECT_TRUE(text.contains(" Crash occured on 2024-01-31 08:05:09.123\r\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ERROR ----------\r\nUncaught exception: std::logic_error: bad\r\n"));
    EXPECT_TRUE(text.contains("STACK TRACE -------\r\n#0 a\r\n#1 b\r\n"));
    EXPECT_FALSE(catcher.sendPendingReport()); // read once

    // The answer switched reports off: the next crash's report is dropped.
    catcher.writePendingReport("again", "");
    // True means that a report was read and handed on; the handler then dropped it because the
    // switch is off. The file is gone all the same, so it is not tried again at the next start.
    EXPECT_TRUE(catcher.sendPendingReport());
    EXPECT_FALSE(QFile::exists(path));
    QCoreApplication::processEvents();
    EXPECT_EQ(api.service.requestCount(kLogPath), 1);

    // A damaged file is removed and sends nothing.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no newline");
    damaged.close();
    EXPECT_FALSE(catcher.sendPendingReport());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Catcher, HandledErrorsGoThroughTheSinkOfTheInstalledTrap)
{
    FakeApi api;
    api.service.onData(kLogPath, { { "enable", 1 } });
    // Starts from off, so that the wait below can end only through the server's answer.
    ApiConfigs::updateCrashKit(false);
    HandledErrors::setSink([](const QString &text) { CrashKitHandler::uploadCrash(text); });
    HandledErrors::report("open link failed: x");
    waitForSwitch(true); // sent while off, and its answer turns reports on again
    ASSERT_EQ(api.service.requestCount(kLogPath), 1);
    EXPECT_EQ(api.service.lastRequest(kLogPath)->field("v"), "open link failed: x");
    // The sink is global; left in place it would upload errors reported by later tests.
    HandledErrors::setSink({});
}

// --- Deaths (each in a forked child; the file is read here) -----------------------------------

namespace {

void dieWithHooks(const QString &path, void (*kill)())
{
    // Static, so the Catcher does not depend on this stack frame while the process dies. It has no
    // handlers, which leaves the file as the only trace.
    static std::unique_ptr<Catcher> catcher;
    catcher = std::make_unique<Catcher>(std::vector<Catcher::Handler> {}, path);
    Catcher::setCurrent(catcher.get());
    catcher->installProcessHooks();
    kill();
}

void throwUncaught()
{
    // Terminating inside the catch block keeps the exception current, so the hook can still read
    // its type and text. An exception that escaped would be caught by the test framework instead
    // of ending the process.
    try {
        throw std::runtime_error("lost");
    } catch (...) {
        std::terminate();
    }
}

void raiseAbort()
{
    std::raise(SIGABRT);
}

void fatalMessage()
{
    // Qt aborts after a fatal message, yet the expected report holds the message, so a following
    // SIGABRT must not replace it.
    qFatal("model index out of range");
}

} // namespace

TEST(CatcherDeathTest, DyingWritesTheReportThatTheNextStartReads)
{
    const struct
    {
        const char *what;
        void (*kill)();
        const char *error;
        bool hasStack;
    } cases[] = {
        { "uncaught exception", throwUncaught, "Uncaught exception: std::runtime_error: lost",
            true },
        { "fatal signal", raiseAbort, "Fatal signal 6 (SIGABRT)", true },
        { "fatal message", fatalMessage, "Fatal: model index out of range", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("crash_report.txt");
        // The statement runs in a child process, so nothing it changes in memory is seen here and
        // the file carries the result. The empty pattern accepts any error output.
        EXPECT_DEATH(dieWithHooks(path, c.kill), "");
        Catcher reader({}, path);
        const std::optional<CrashReport> report = reader.takePendingReport();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->error, c.error);
        EXPECT_EQ(!report->stackTrace.isEmpty(), c.hasStack);
        // The child stamps the report with the real clock, so the time is checked within a minute
        // either way.
        EXPECT_LE(std::abs(report->time.msecsTo(QDateTime::currentDateTime())), 60000);
        EXPECT_FALSE(QFile::exists(path));
    }
}
