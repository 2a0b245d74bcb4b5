#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The runs of left-button events that reach a widget under the pointer, for the checks of the
// widgets that take the second half of a double click only after a click of their own. The
// events go to the deepest child at the point (which passes what it does not take on to its
// parents, as from the window), stamped with times well inside the double-click interval.
enum class ClickRun {
    // The double-click event and the release after it, the first click having been another
    // widget's that went away in between (a sheet or a menu that it closed).
    StraySecondHalf,
    SingleClick,
    // Both clicks of a double click on the widget.
    OwnDoubleClick,
};

struct ClickRunCase
{
    const char *name;
    ClickRun run;
    int taps; // what a guarded widget makes of the run
};

inline constexpr ClickRunCase kClickRunCases[] = {
    { "the second half of a double click begun elsewhere", ClickRun::StraySecondHalf, 0 },
    { "a single click", ClickRun::SingleClick, 1 },
    { "a double click of its own", ClickRun::OwnDoubleClick, 2 },
};

inline void sendClickEvent(QWidget *widget, QPoint at, QEvent::Type type, ulong ms)
{
    QWidget *under = widget->childAt(at);
    if (!under)
        under = widget;
    const QPoint local = under->mapFrom(widget, at);
    QMouseEvent event(type, local, under->mapToGlobal(local), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(ms);
    QApplication::sendEvent(under, &event);
}

// Plays `run` at `at` of `widget` from `ms` on (it lasts under 200 ms).
inline void playClickRun(QWidget *widget, QPoint at, ClickRun run, ulong ms)
{
    if (run != ClickRun::StraySecondHalf) {
        sendClickEvent(widget, at, QEvent::MouseButtonPress, ms);
        sendClickEvent(widget, at, QEvent::MouseButtonRelease, ms + 40);
    }
    if (run != ClickRun::SingleClick) {
        sendClickEvent(widget, at, QEvent::MouseButtonDblClick, ms + 150);
        sendClickEvent(widget, at, QEvent::MouseButtonRelease, ms + 190);
    }
}
