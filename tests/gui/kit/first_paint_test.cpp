/*
 * Checks that afterFirstPaint holds its work back until the widget has painted, or until 1000 ms
 * of fake time pass without a paint, and then runs it once. One loop takes each case through the
 * same steps: register the work, perhaps delete the context, perhaps push the widget, handle the
 * events, move the fake clock, count the runs. Deleting the context before the paint cancels the
 * work.
 */
#include "gui/kit/first_paint.h"

#include "support/fake_timers.h"
#include "support/kit_fixture.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A widget that counts its paints and remembers how many had been drawn when the work ran.
class CountingWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

class FirstPaintTest : public KitWindowTest
{ };

TEST_F(FirstPaintTest, TheWorkRunsOnceAfterTheFirstPaintOrAfterTheFallback)
{
    const struct
    {
        const char *name;
        bool shown;
        bool contextGone;
        int advanceMs; // fake time moved on after the events were handled
        int runs;
    } cases[] = {
        { "painted: runs once, after the paint", true, false, 0, 1 },
        { "painted, then the fallback's time: still once", true, false, 5000, 1 },
        { "never painted: waits for the fallback", false, false, 999, 0 },
        { "never painted: runs at the fallback", false, false, 1000, 1 },
        { "the context went first: never", true, true, 5000, 0 },
    };
    for (const auto &c : cases) {
        FakeTimers timers;
        auto *widget = new CountingWidget;
        widget->resize(100, 40);
        auto *context = new QObject;
        int runs = 0;
        // Stays -1 unless the work runs. The count is copied inside the work because a later look
        // at paints could not tell which came first.
        int paintsAtRun = -1;
        afterFirstPaint(widget, context, [&] {
            ++runs;
            paintsAtRun = widget->paints;
        });
        if (c.contextGone)
            delete context;
        EXPECT_EQ(runs, 0) << c.name << ": nothing before the events are handled";
        if (c.shown) {
            nav->push(widget);
            EXPECT_TRUE(spinUntil([widget] { return widget->paints > 0; }, 5000)) << c.name;
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Zero ms lets due work run without using up the wait, so 999 stays just short of the
        // fallback and 1000 just reaches it.
        timers.advance(0); // the posted work
        timers.advance(c.advanceMs);
        EXPECT_EQ(runs, c.runs) << c.name;
        if (c.shown && c.runs > 0) {
            EXPECT_GE(paintsAtRun, 1) << c.name << ": the frame came first";
        }
        if (c.shown)
            nav->pop();
        else
            delete widget;
        if (!c.contextGone)
            delete context;
        flushDeletes();
    }
}

} // namespace
