#pragma once

#include <QCoro/QCoroTask>
#include <QVariant>

class QWidget;

// A view holding work that leaving it would lose (an editor with unsaved changes). The ways a
// user leaves a view ask every guard inside it first: the back and close buttons of an app bar
// (`requestCloseRoute`), Escape and the back keys, a tap outside, Escape or a drag that dismisses
// a sheet or dialog, the entries of the desktop side menu and closing the window. A route that
// the program closes itself is not asked.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;
    // Whether leaving now would lose work; only then is the user asked.
    virtual bool hasUnsavedWork() const = 0;
    // Asks the user what becomes of the work; true when the view may go (the work was saved or
    // given up), false to stay.
    virtual QCoro::Task<bool> confirmLeave() = 0;
};

// Whether `scope` or a widget inside it is a guard with unsaved work.
bool hasUnsavedWork(const QWidget *scope);
// Asks the guards with unsaved work in `scope`, one after another; true when every one lets go
// (at once when there are none). False once `scope` is gone.
QCoro::Task<bool> confirmLeaving(QWidget *scope);
// Closes the route that holds `inside` with `result`, at once when nothing in it has unsaved
// work, else once its guards let go.
void requestCloseRoute(const QWidget *inside, QVariant result = {});
