#include "base/utils/part_queue.h"
#include "base/utils/timers.h"

#include "support/fake_timers.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kPart = Timers::kNextPartMs;

// Parts of two sources queued together (a list's rows that queue their own next part, and two
// charts) take a turn each, `kNextPartMs` apart, in the order queued; a part whose view has gone
// takes no turn, and the queue starts again when a part is added after it ran dry.
TEST(PartQueue, EveryPartTakesATurnOfItsOwnInTheOrderQueued)
{
    FakeTimers timers;
    PartQueue queue;
    QObject list;
    QObject charts;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    int rowsLeft = 2;
    std::function<void()> rows = [&] {
        ran << QStringLiteral("rows");
        if (--rowsLeft > 0)
            queue.add(&list, rows);
    };
    queue.add(&list, rows);
    queue.add(&charts, [&] { ran << QStringLiteral("bar"); });
    queue.add(gone.get(), [&] { ran << QStringLiteral("gone"); });
    queue.add(&charts, [&] { ran << QStringLiteral("pie"); });
    gone.reset();

    const struct
    {
        int advanceMs;
        QStringList ran;
    } steps[] = {
        { kPart - 1, {} },
        { 1, { "rows" } },
        { kPart - 1, { "rows" } },
        { 1, { "rows", "bar" } },
        // The part of the view that has gone is passed over in the same turn as the next.
        { kPart, { "rows", "bar", "pie" } },
        { kPart, { "rows", "bar", "pie", "rows" } },
        { 10 * kPart, { "rows", "bar", "pie", "rows" } },
    };
    for (const auto &step : steps) {
        timers.advance(step.advanceMs);
        EXPECT_EQ(ran, step.ran) << "after " << step.advanceMs << " ms more";
    }
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(timers.pendingCount(), 0) << "no timer left once the queue ran dry";

    queue.add(&charts, [&] { ran << QStringLiteral("again"); });
    timers.advance(kPart);
    EXPECT_EQ(ran.last(), "again");
}

// A part that ends the queue's owner (the page closed by what it drew) ends the turns with it.
TEST(PartQueue, APartMayEndItsQueue)
{
    FakeTimers timers;
    auto *queue = new PartQueue;
    QObject view;
    int ran = 0;
    queue->add(&view, [&] {
        ++ran;
        delete queue;
    });
    queue->add(&view, [&] { ++ran; });
    timers.advance(5 * kPart);
    EXPECT_EQ(ran, 1);
}

} // namespace
