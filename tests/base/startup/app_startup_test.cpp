/*
 * Checks that AppStartup::run takes its steps strictly one after another and carries on past those
 * that fail. Steps are either plain functions or functions returning a QCoro task, and both append
 * to gLog, so the order of its entries shows what ran when. One test looks at the log while a step
 * is still waiting and again at the end; the other makes three steps fail and compares the
 * returned failures with the reports. Because gLog is shared, each test must clear it before it
 * builds its steps.
 */
#include "base/startup/app_startup.h"

#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

QStringList gLog;

// Takes the name by value because the coroutine uses it again after waiting. A reference could by
// then point to a caller's temporary that is gone.
QCoro::Task<> slowStep(QString name)
{
    gLog.append(name + QStringLiteral(" begins"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    gLog.append(name + QStringLiteral(" ends"));
}

QCoro::Task<> failingSlowStep()
{
    gLog.append(QStringLiteral("book begins"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // Thrown after the wait, so run() has already got its task and meets the error only when
    // awaiting it. The missing "book ends" in the expected log shows the step stopped here.
    throw std::runtime_error("database is locked");
}

} // namespace

TEST(AppStartup, EachStepCompletesBeforeTheNextBegins)
{
    gLog.clear();
    std::vector<AppStartup::Step> steps = {
        AppStartup::step(
            QStringLiteral("settings"), [] { gLog.append(QStringLiteral("settings")); }),
        AppStartup::asyncStep(
            QStringLiteral("book"), [] { return slowStep(QStringLiteral("book")); }),
        AppStartup::step(QStringLiteral("not built yet"), {}),
        AppStartup::asyncStep(
            QStringLiteral("window"), [] { return slowStep(QStringLiteral("window")); }),
        AppStartup::step(QStringLiteral("root"), [] { gLog.append(QStringLiteral("root")); }),
    };
    // The task starts at once and comes back at the first wait, inside "book". That is why the log
    // can be checked before anything waits for the task.
    auto task = AppStartup::run(std::move(steps));
    // The synchronous first step has run; the second waits, so nothing after it has started.
    EXPECT_EQ(gLog, (QStringList { QStringLiteral("settings"), QStringLiteral("book begins") }));
    // Runs an event loop until the task is done; the sleeps need one to wake up. The step with an
    // empty function leaves no entry and does not stop the ones after it.
    QCoro::waitFor(task);
    EXPECT_EQ(gLog,
        (QStringList { QStringLiteral("settings"), QStringLiteral("book begins"),
            QStringLiteral("book ends"), QStringLiteral("window begins"),
            QStringLiteral("window ends"), QStringLiteral("root") }));
}

TEST(AppStartup, AFailingStepIsLoggedAndReportedAndTheOthersStillRun)
{
    gLog.clear();
    RecordingHandledErrors reports;
    std::vector<AppStartup::Step> steps = {
        AppStartup::step(QStringLiteral("settings"),
            [] {
                gLog.append(QStringLiteral("settings"));
                throw std::runtime_error("setting \"window_last_w\" is not a double");
            }),
        // A failure after the step has waited, inside its task.
        AppStartup::asyncStep(QStringLiteral("book"), [] { return failingSlowStep(); }),
        // A failure before any task is made, and an error that is no std::exception.
        AppStartup::asyncStep(QStringLiteral("window"),
            []() -> QCoro::Task<> {
                // Without a co_await or co_return this lambda is an ordinary function, so the
                // exception leaves the call itself. Adding either would make it a coroutine and
                // lose this case.
                gLog.append(QStringLiteral("window"));
                throw 42;
            }),
        AppStartup::step(QStringLiteral("root"),
            [&reports] {
                gLog.append(QStringLiteral("root"));
                // What was reported so far: nothing, since the last step installs what uploads
                // the reports.
                gLog.append(QString::number(reports.reports().size()));
            }),
    };
    const std::vector<AppStartup::Failure> failures
        = QCoro::waitFor(AppStartup::run(std::move(steps)));

    EXPECT_EQ(gLog,
        (QStringList { QStringLiteral("settings"), QStringLiteral("book begins"),
            QStringLiteral("window"), QStringLiteral("root"), QStringLiteral("0") }));
    // The checks below index the list, so a wrong count must end the test here. Failures come in
    // step order, without an entry for "root", which succeeded.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].step, QStringLiteral("settings"));
    EXPECT_TRUE(failures[0].error.contains(QStringLiteral("is not a double")))
        << failures[0].error.toStdString();
    EXPECT_EQ(failures[1].step, QStringLiteral("book"));
    EXPECT_TRUE(failures[1].error.contains(QStringLiteral("database is locked")))
        << failures[1].error.toStdString();
    EXPECT_EQ(failures[2].step, QStringLiteral("window"));
    // An int has no what() to quote, so a fixed text stands in for the message.
    EXPECT_EQ(failures[2].error, QStringLiteral("unknown exception"));

    // Each failure is reported once, after the last step has run.
    ASSERT_EQ(reports.reports().size(), 3);
    EXPECT_TRUE(
        reports.reports()[0].startsWith(QStringLiteral("start-up step \"settings\" failed: ")))
        << reports.reports()[0].toStdString();
    EXPECT_TRUE(reports.reports()[1].contains(QStringLiteral("database is locked")));
    EXPECT_TRUE(reports.reports()[2].startsWith(QStringLiteral("start-up step \"window\"")));
}
