#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

QCoro::Task<int> answerLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return 42;
}

void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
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
