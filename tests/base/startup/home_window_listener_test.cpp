#include "base/startup/home_window_listener.h"

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <gtest/gtest.h>

namespace {

// Long against a busy test machine, short against the suite.
constexpr int kPauseMs = 200;

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A listener whose writes are counted instead of stored.
class HomeWindowListenerTest : public ::testing::Test
{
protected:
    QList<QSize> writes;
    HomeWindowListener listener { [this](const QSize &size) { writes.append(size); }, kPauseMs };
};

} // namespace

TEST_F(HomeWindowListenerTest, ManyResizesGiveOneWriteOfTheLastSizeAfterThePause)
{
    for (int width = 500; width <= 1000; width += 10) {
        listener.onWindowResized(QSize(width, 600));
        runFor(1); // a drag: the events come faster than the pause
    }
    EXPECT_TRUE(writes.isEmpty()) << "nothing is written while resizing goes on";
    EXPECT_TRUE(listener.hasPendingSize());

    runFor(kPauseMs * 3);
    EXPECT_EQ(writes, QList<QSize> { QSize(1000, 600) });
    EXPECT_FALSE(listener.hasPendingSize());

    // A later resize is written after its own pause.
    listener.onWindowResized(QSize(800, 700));
    runFor(kPauseMs * 3);
    EXPECT_EQ(writes, (QList<QSize> { QSize(1000, 600), QSize(800, 700) }));
}

TEST_F(HomeWindowListenerTest, ClosingRightAfterAResizeStoresTheFinalSizeAtOnce)
{
    listener.onWindowResized(QSize(640, 500));
    listener.onWindowResized(QSize(720, 540));
    listener.onWindowClose();
    EXPECT_EQ(writes, QList<QSize> { QSize(720, 540) });

    // The pause that was running writes nothing more, and a close without a new size neither.
    runFor(kPauseMs * 3);
    listener.onWindowClose();
    EXPECT_EQ(writes, QList<QSize> { QSize(720, 540) });
}

TEST(HomeWindowListener, ASizeStillWaitingIsStoredWhenTheWindowGoes)
{
    QList<QSize> writes;
    {
        HomeWindowListener listener([&](const QSize &size) { writes.append(size); }, kPauseMs);
        listener.onWindowResized(QSize(1024, 768));
    }
    EXPECT_EQ(writes, QList<QSize> { QSize(1024, 768) });
}
