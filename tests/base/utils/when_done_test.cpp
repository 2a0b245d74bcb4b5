/*
 * Checks the helper that hands the result of a coroutine task to a callback, as long as a context
 * object is alive. The tasks here wait on a short timer, so a test starts one, may destroy the
 * context, and then runs the event loop until the outcome arrives. Failures go to a failure
 * callback if one was given and otherwise to the handled error sink. The last test checks that an
 * exception thrown by a callback is not lost either.
 */
#include "base/utils/when_done.h"

#include "base/utils/handled_errors.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The wait suspends the task, so whenDone returns before there is a result, and the timer needs a
// running event loop to finish it.
QCoro::Task<int> answerLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return 42;
}

void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Gives up after five seconds without reporting it, so callers have to check their condition
    // again afterwards.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(WhenDone, RunsTheContinuationOnlyWhileTheContextLives)
{
    auto alive = std::make_unique<QObject>();
    int received = 0;
    whenDone(answerLater(), alive.get(), [&](int v) { received = v; });

    auto closed = std::make_unique<QObject>();
    bool touchedClosed = false;
    whenDone(answerLater(), closed.get(), [&](int) { touchedClosed = true; });
    // No events have been processed since the task began, so its callback cannot have run before
    // the context is destroyed.
    closed.reset(); // the page went away while its load was still running

    bool voidDone = false;
    whenDone(QCoro::sleepFor(std::chrono::milliseconds(5)), alive.get(), [&] { voidDone = true; });

    spinUntil([&] { return received != 0 && voidDone; });
    // Give the continuation of the closed context every chance to run.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(20)));
    EXPECT_EQ(received, 42);
    EXPECT_TRUE(voidDone);
    EXPECT_FALSE(touchedClosed);
}

namespace {

// Kind 0 fails with a standard exception that carries a message, any other kind with a plain int
// that has none.
QCoro::Task<int> failLater(int kind)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    if (kind == 0)
        throw std::runtime_error("server went away");
    throw 7; // not a std::exception
}

QCoro::Task<> failVoidLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error("disk full");
}

// Collects what HandledErrors receives while it lives.
class ReportedErrors
{
public:
    ReportedErrors()
    {
        HandledErrors::setSink([this](const QString &text) { texts << text; });
    }
    // The sink refers to this object, so it has to be removed before the object goes. An empty
    // sink is set, not the one that was there before.
    ~ReportedErrors() { HandledErrors::setSink({}); }
    QStringList texts;
};

} // namespace

TEST(WhenDone, AFailureReachesTheFailureContinuationWithItsMessage)
{
    struct Case
    {
        const char *name;
        // Holds a function and not a task, because the third case throws before a task exists: its
        // lambda contains no co_await or co_return, so it is an ordinary function that throws when
        // called.
        std::function<QCoro::Task<int>()> start;
        QString message;
    };
    const Case cases[] = {
        { "std::exception", [] { return failLater(0); }, QStringLiteral("server went away") },
        { "other exception", [] { return failLater(1); }, QStringLiteral("unknown error") },
        { "maker threw before giving a task",
            []() -> QCoro::Task<int> { throw std::logic_error("no statement"); },
            QStringLiteral("no statement") },
    };
    for (const Case &c : cases) {
        ReportedErrors reported;
        QObject page;
        bool done = false;
        std::optional<TaskFailure> failure;
        // startTask gets the maker uncalled, so an exception from the maker itself arrives as a
        // failure like the others and does not escape into the test.
        whenDone(
            startTask(c.start), &page, [&](int) { done = true; },
            [&](const TaskFailure &f) { failure = f; });
        spinUntil([&] { return failure.has_value(); });
        // Stops here if the wait timed out, as the lines below read the failure.
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->message, c.message) << c.name;
        EXPECT_TRUE(failure->exception) << c.name;
        EXPECT_FALSE(done) << c.name;
        EXPECT_TRUE(reported.texts.isEmpty()) << c.name; // handled by the page
    }

    // A task without result fails the same way.
    QObject page;
    QString voidFailure;
    whenDone(
        failVoidLater(), &page, [] {}, [&](const TaskFailure &f) { voidFailure = f.message; });
    spinUntil([&] { return !voidFailure.isEmpty(); });
    EXPECT_EQ(voidFailure, QStringLiteral("disk full"));
}

TEST(WhenDone, AnExceptionFromTheContinuationIsAFailureAndNothingFailsSilently)
{
    ReportedErrors reported;
    QObject page;

    // onDone throws: the failure continuation hears of it (a page ends its spinner there).
    QString failed;
    // The task itself succeeds with 42; the failure comes from the callback that receives it.
    whenDone(
        answerLater(), &page, [](int) { throw std::runtime_error("cannot store"); },
        [&](const TaskFailure &f) { failed = f.message; });
    spinUntil([&] { return !failed.isEmpty(); });
    EXPECT_EQ(failed, QStringLiteral("cannot store"));

    // No failure continuation: reported as a handled error, also when the context is gone.
    whenDone(failLater(0), &page, [](int) {});
    auto gone = std::make_unique<QObject>();
    whenDone(failLater(0), gone.get(), [](int) {});
    gone.reset();
    // The failure continuation throws: reported too.
    whenDone(
        failLater(0), &page, [](int) {},
        [](const TaskFailure &) { throw std::runtime_error("toast layer broken"); });
    spinUntil([&] { return reported.texts.size() == 3; });
    // Two reports come from the tasks without a failure callback and one from the callback that
    // throws. The third task's own "server went away" went to its callback, which is why that text
    // is expected twice and not three times.
    ASSERT_EQ(reported.texts.size(), 3);
    EXPECT_EQ(reported.texts.filter(QStringLiteral("server went away")).size(), 2);
    EXPECT_EQ(reported.texts.filter(QStringLiteral("toast layer broken")).size(), 1);

    // A page that handles failures and went away hears nothing, and nothing is reported.
    reported.texts.clear();
    auto closed = std::make_unique<QObject>();
    bool touched = false;
    whenDone(
        failLater(0), closed.get(), [&](int) { touched = true; },
        [&](const TaskFailure &) { touched = true; });
    closed.reset();
    // Nothing is expected to happen, so there is no condition to wait for; 30 ms leaves room for
    // the task's 5 ms.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(30)));
    EXPECT_FALSE(touched);
    EXPECT_TRUE(reported.texts.isEmpty());
}
