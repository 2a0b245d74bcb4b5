#pragma once

#include "gui/navigation/leave_guard.h"

#include <QCoro/QCoroTask>

class QWidget;

// Asks before what the user entered in an editor is thrown away: "What you entered has not been
// saved. Discard it and leave?" with Keep editing and Discard (in the error colour). True for
// Discard; Keep editing, a tap outside, Escape and the window going away keep the work. The keys
// start on Keep editing, so Enter keeps it too. Shown over `context`'s route.
QCoro::Task<bool> askToDiscardWork(QWidget *context);

// The leave guard of an editor whose unsaved work is kept or given up, never saved from the
// question (its Save button stays the one way to save): the widget that derives from it says
// when it holds work (`hasUnsavedWork`), and leaving then asks `askToDiscardWork` over it.
class DiscardLeaveGuard : public LeaveGuard
{
public:
    QCoro::Task<bool> confirmLeave() override;
};
